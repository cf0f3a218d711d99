// SPDX-License-Identifier: GPL-3.0-or-later
#include "Videodlg.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Formbuilder.h"
#include "Switchpic.h"
#include "Videoplugin.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

// Width and height for a combo entry, for example "1920 × 1080".
QString sizeText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// A video frame needs even sides.
QSize evenSize(QSize size)
{
    // Clearing the lowest bit rounds an odd side down, so 1366 × 769 becomes 1366 × 768; sides
    // below 16 are raised to 16.
    return QSize(std::max(16, size.width() & ~1), std::max(16, size.height() & ~1));
}

QString clockText(qint64 seconds)
{
    // Minutes and zero-padded seconds, minutes not capped: 125 gives "2:05", 3725 gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

fs::path DefaultVideoTarget(const std::string& albumName)
{
    // The user's videos folder when the platform names one that exists, otherwise the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    std::string name = albumName.empty() ? std::string("Album") : albumName;
    // A slash would make the name a subfolder, so "Summer/Sea" becomes "Summer-Sea.mp4".
    std::replace(name.begin(), name.end(), '/', '-');
    return fs::path(folder.toStdString()) / (name + ".mp4");
}

// ---------------------------------------------------------------------------
// TVideoCfgDlg

TVideoCfgDlg::TVideoCfgDlg(MakeVideoConfig& config, bool hasMusic, QSize screenSize, QWidget* owner)
    : QDialog(owner), m_config(config)
{
    setObjectName(QStringLiteral("VideoCfgDlg"));
    setWindowTitle(tr("Make video"));
    const video::VideoOptions& o = config.options;

    // The line edit starts with the proposed target; btnOKClick reads it back.
    leFile = form::named(new QLineEdit(QString::fromStdString(config.target.string()), this), "leFile");
    leFile->setMinimumWidth(360);
    btnBrowse = form::named(new QPushButton(tr("&Browse..."), this), "btnBrowse");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(leFile, 1);
    fileRow->addWidget(btnBrowse);

    cbFrameSize = form::named(new QComboBox(this), "cbFrameSize");
    // m_sizes holds the sizes in the combo's order, so btnOKClick can turn the chosen index back
    // into a size.
    m_sizes = {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)};
    for (const QSize& size : m_sizes)
        cbFrameSize->addItem(sizeText(size));
    // The screen's size, made even, is a fourth choice only when the caller passed a valid,
    // non-empty size.
    if (screenSize.isValid() && !screenSize.isEmpty()) {
        m_sizes.push_back(evenSize(screenSize));
        cbFrameSize->addItem(tr("The screen's size (%1)").arg(sizeText(m_sizes.back())));
    }
    const auto current = std::find(m_sizes.begin(), m_sizes.end(), QSize(o.width, o.height));
    // The options' own size is preselected when it is one of the choices, otherwise index 1, 1920
    // × 1080.
    cbFrameSize->setCurrentIndex(current == m_sizes.end() ? 1 : static_cast<int>(current - m_sizes.begin()));

    cbFps = form::named(new QComboBox(this), "cbFps");
    // Rates as numerator and denominator; the two NTSC rates are shown with two decimals, as 29.97
    // and 59.94.
    m_rates = {{24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}};
    for (const video::FrameRate& rate : m_rates)
        cbFps->addItem(rate.den == 1 ? QString::number(rate.num) : QString::number(rate.value(), 'f', 2));
    const auto rate = std::find(m_rates.begin(), m_rates.end(), o.fps);
    // Exact FrameRate equality picks the options' rate; any other rate falls back to index 3, 30
    // frames per second.
    cbFps->setCurrentIndex(rate == m_rates.end() ? 3 : static_cast<int>(rate - m_rates.begin()));

    buildTiming(o);

    cbScaleType = form::named(new QComboBox(this), "cbScaleType");
    cbScaleType->addItems({tr("Original size"), tr("Full screen"), tr("Fit visible")});
    cbScaleType->setCurrentIndex(std::clamp(o.scaleType, 0, 2));

    cbQuality = form::named(new QComboBox(this), "cbQuality");
    cbQuality->addItems({tr("Standard (smaller file)"), tr("High")});
    cbQuality->setCurrentIndex(o.quality == video::VideoQuality::High ? 1 : 0);

    cbCaptions = form::named(new QCheckBox(tr("Show &comments"), this), "cbCaptions");
    cbCaptions->setChecked(o.captions);
    cbMusic = form::named(new QCheckBox(tr("Background &music"), this), "cbMusic");
    // Without music in the album the box is disabled and unchecked, and btnOKClick then turns
    // music off whatever the options said.
    cbMusic->setEnabled(hasMusic);
    cbMusic->setChecked(hasMusic && o.music);

    // btnOK and btnCancel are created in layOutForm, so it must run before the connects below use
    // them.
    layOutForm(fileRow);

    connect(btnBrowse, &QPushButton::clicked, this, &TVideoCfgDlg::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TVideoCfgDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The seconds per picture, the transition and the transition's length (only
// transitions take time).
void TVideoCfgDlg::buildTiming(const video::VideoOptions& o)
{
    seSeconds = form::named(new QDoubleSpinBox(this), "seSeconds");
    // From half a second to a minute per picture, in half-second steps.
    seSeconds->setRange(0.5, 60);
    seSeconds->setDecimals(1);
    seSeconds->setSingleStep(0.5);
    seSeconds->setSuffix(tr(" s"));
    seSeconds->setValue(o.secondsPerPicture);

    cbTransition = form::named(new QComboBox(this), "cbTransition");
    cbTransition->addItem(tr("Random, as in the slide show"), video::kRandomEffect);
    cbTransition->addItem(tr("None"), video::kNoEffect);
    // One entry per effect slot, its item data the slot itself; the first two entries carry the
    // random and no-effect constants.
    for (int slot = 0; slot < kEffectCount; ++slot)
        cbTransition->addItem(tr("Always %1: %2").arg(slot).arg(QString::fromUtf8(effectName(slot))), slot);
    // findData returns -1 when the options' effect is not listed; max turns that into index 0, the
    // random transition.
    cbTransition->setCurrentIndex(std::max(0, cbTransition->findData(o.effect)));

    seTransitionSeconds = form::named(new QDoubleSpinBox(this), "seTransitionSeconds");
    seTransitionSeconds->setRange(0.1, 10);
    seTransitionSeconds->setDecimals(1);
    seTransitionSeconds->setSingleStep(0.1);
    seTransitionSeconds->setSuffix(tr(" s"));
    seTransitionSeconds->setValue(o.transitionSeconds);
    // Only transitions take time.
    auto showTransitionTime = [this] {
        // The length box is disabled for the no-effect entry.
        seTransitionSeconds->setEnabled(cbTransition->currentData().toInt() != video::kNoEffect);
    };
    connect(cbTransition, &QComboBox::currentIndexChanged, this, showTransitionTime);
    // Called once here so the box's enabled state matches the preselected transition before any
    // change.
    showTransitionTime();
}

// The captioned rows of the controls and the buttons under them.
void TVideoCfgDlg::layOutForm(QHBoxLayout* fileRow)
{
    QFormLayout* rows = form::captionForm();
    auto* fileLabel = new QLabel(tr("&File:"), this);
    fileLabel->setBuddy(leFile);
    rows->addRow(fileLabel, fileRow);
    rows->addRow(tr("Frame &size:"), cbFrameSize);
    rows->addRow(tr("&Frames per second:"), cbFps);
    rows->addRow(tr("Seconds per &picture:"), seSeconds);
    rows->addRow(tr("&Transitions:"), cbTransition);
    rows->addRow(tr("Transition &length:"), seTransitionSeconds);
    rows->addRow(tr("Sc&ale type:"), cbScaleType);
    rows->addRow(tr("&Quality:"), cbQuality);
    // An empty caption puts the check box in the controls' column under the other fields.
    rows->addRow(QString(), cbCaptions);
    rows->addRow(QString(), cbMusic);

    // OK is the default button, so Enter in the form presses it.
    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);
    btnCancel = form::button(this, "btnCancel", tr("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(form::buttonRow({btnOK, btnCancel}));
}

void TVideoCfgDlg::btnBrowseClick()
{
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Save video as"), leFile->text(), tr("MP4 video (*.mp4);;WebM video (*.webm)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty name and the typed one stays.
    if (!chosen.isEmpty())
        leFile->setText(chosen);
}

void TVideoCfgDlg::btnOKClick()
{
    QString text = leFile->text().trimmed();
    if (text.isEmpty()) {
        ShowMessage(this, tr("Please enter the name of the video file."), platform::MsgIcon::Warning);
        return;
    }
    fs::path target = fs::path(text.toStdString());
    // A name without an extension becomes MP4: "holiday" becomes "holiday.mp4".
    if (!target.has_extension())
        target += ".mp4";
    try {
        // Called only for its exception: when the extension has no container it throws, its
        // message is shown and the dialog stays open.
        video::containerFor(target);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromUtf8(e.what()), platform::MsgIcon::Warning);
        return;
    }
    // A relative name is taken from the working folder, and "." and ".." parts are removed.
    target = fs::absolute(target).lexically_normal();
    std::error_code ec;
    // symlink_status counts a link as existing even when its target is missing; an error while
    // checking counts as not existing.
    if (fs::exists(fs::symlink_status(target, ec))) {
        const QString question = tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QString::fromStdString(target.string()));
        if (ShowMessage(this, question, platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                        platform::MsgResult::No)
            != platform::MsgResult::Yes)
            return;
    }
    video::VideoOptions& o = m_config.options;
    m_config.target = target;
    // max guards against index -1 of an empty combo; indices follow the order of m_sizes and
    // m_rates.
    const QSize size = m_sizes[static_cast<std::size_t>(std::max(0, cbFrameSize->currentIndex()))];
    o.width = size.width();
    o.height = size.height();
    o.fps = m_rates[static_cast<std::size_t>(std::max(0, cbFps->currentIndex()))];
    o.secondsPerPicture = seSeconds->value();
    o.effect = cbTransition->currentData().toInt();
    o.transitionSeconds = seTransitionSeconds->value();
    // The combo's index is the scale type itself, 0 to 2.
    o.scaleType = cbScaleType->currentIndex();
    o.quality = cbQuality->currentIndex() == 1 ? video::VideoQuality::High : video::VideoQuality::Standard;
    o.captions = cbCaptions->isChecked();
    o.music = cbMusic->isEnabled() && cbMusic->isChecked();
    // Only here is the caller's config written, so a cancelled dialog leaves it as it came.
    accept();
}

// ---------------------------------------------------------------------------
// TVideoProgressDlg

TVideoProgressDlg::TVideoProgressDlg(const video::VideoMaker& maker, video::VideoAlbum album,
                                     MakeVideoConfig config, QWidget* owner)
    : QDialog(owner), m_maker(maker), m_album(std::move(album)), m_config(std::move(config))
{
    setObjectName(QStringLiteral("VideoProgressDlg"));
    setWindowTitle(tr("Making video"));
    lblPicture = form::named(new QLabel(tr("Preparing..."), this), "lblPicture");
    lblPicture->setMinimumWidth(320);
    pbFrames = form::named(new QProgressBar(this), "pbFrames");
    // The bar counts thousandths of the frames, which is finer than percent for long videos.
    pbFrames->setRange(0, 1000);
    pbFrames->setValue(0);
    lblTimeLeft = form::named(new QLabel(QString(), this), "lblTimeLeft");
    btnCancel = form::named(new QPushButton(tr("Cancel"), this), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPicture);
    layout->addWidget(pbFrames);
    layout->addWidget(lblTimeLeft);
    layout->addLayout(form::buttonRow({btnCancel}));
    connect(btnCancel, &QPushButton::clicked, this, &TVideoProgressDlg::btnCancelClick);
}

TVideoProgressDlg::~TVideoProgressDlg()
{
    // A worker still running uses this dialog, so it is told to cancel and waited for before it is
    // deleted.
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

int TVideoProgressDlg::exec()
{
    QElapsedTimer clock;
    clock.start();
    m_running = true;
    // The clock is copied into the thread, which measures the elapsed time for each report.
    m_worker = QThread::create([this, clock] {
        try {
            m_result = video::MakeVideoWith(m_maker, m_album, m_config.options, m_config.target, m_cancel,
                                            [this, clock](const video::VideoProgress& p) {
                                                // At most ten updates a second reach the window.
                                                const qint64 now = clock.elapsed();
                                                // The last frame always gets through, so the window
                                                // ends on the final state.
                                                if (p.frame < p.frameCount && now - m_lastShown < 100)
                                                    return;
                                                m_lastShown = now;
                                                // A queued call runs the update on the dialog's
                                                // thread; the worker never touches the widgets.
                                                QMetaObject::invokeMethod(
                                                    this,
                                                    [this, p, now] {
                                                        m_elapsedMs = now;
                                                        showProgress(p.picture, p.pictureCount, p.frame, p.frameCount);
                                                    },
                                                    Qt::QueuedConnection);
                                            });
        } catch (const std::exception& e) {
            // The exception's text becomes failure(); result() then keeps its default value.
            m_failure = QString::fromUtf8(e.what());
        }
    });
    // Queued, so finished runs on the dialog's thread after the worker has stopped.
    connect(m_worker, &QThread::finished, this, &TVideoProgressDlg::finished, Qt::QueuedConnection);
    m_worker->start(QThread::LowPriority);
    // The event loop runs until finished accepts or rejects the dialog.
    return QDialog::exec();
}

void TVideoProgressDlg::showProgress(int picture, int pictures, qint64 frame, qint64 frames)
{
    // Reports still queued after Cancel are dropped so "Cancelling..." stays on screen.
    if (m_cancel)
        return;
    lblPicture->setText(tr("Rendering picture %1 of %2").arg(picture).arg(pictures));
    // For example frame 250 of 1000 gives 250, a quarter of the bar.
    pbFrames->setValue(frames > 0 ? static_cast<int>(frame * 1000 / frames) : 0);
    if (frame > 0 && frames > frame) {
        const double msPerFrame = static_cast<double>(m_elapsedMs) / static_cast<double>(frame);
        // Time per frame so far, times the frames left: 20000 ms at frame 400 of 1000 is 50 ms a
        // frame, 600 frames left, 30 s, "0:30".
        const auto left = static_cast<qint64>(std::ceil(msPerFrame * static_cast<double>(frames - frame) / 1000));
        lblTimeLeft->setText(tr("About %1 left").arg(clockText(left)));
    }
}

void TVideoProgressDlg::btnCancelClick()
{
    // The same flag is handed to MakeVideoWith, so the worker sees it; the button is disabled so
    // it cannot be pressed again.
    m_cancel = true;
    btnCancel->setEnabled(false);
    lblPicture->setText(tr("Cancelling..."));
}

void TVideoProgressDlg::reject()
{
    // Escape or the close box cancel; the dialog closes when the work ends.
    if (m_running)
        btnCancelClick();
    else
        QDialog::reject();
}

void TVideoProgressDlg::finished()
{
    m_running = false;
    // Accepted only for a finished video; a failure or cancellation rejects, and the caller reads
    // failure() and result() to tell which.
    if (m_failure.isEmpty() && !m_result.cancelled)
        accept();
    else
        QDialog::reject();
}

} // namespace pictura::manager
