// SPDX-License-Identifier: GPL-3.0-or-later
#include "Optiondlg.h"

#include <exception>

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Colorref.h"
#include "Loadimage.h"
#include "Formbuilder.h"
#include "Orientation.h"
#include "Showoptions.h"
#include "Thumbcache.h"

namespace pictura::manager {

namespace {

QSlider* sizeTrackBar(QWidget* parent)
{
    auto* slider = form::named(new QSlider(Qt::Horizontal, parent), "tbSize");
    // The range matches the "40" and "200" end labels; setValue clamps a stored size outside it,
    // so a stored 300 shows as 200 and OK then saves 200 as a change.
    slider->setRange(40, 200);
    slider->setSingleStep(10);
    slider->setPageStep(10);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

} // namespace

TOptDlg::TOptDlg(QWidget* owner, AlbumSettings& settings, std::filesystem::path settingsFile)
    : QDialog(owner)
    , m_settings(settings)
    , m_settingsFile(std::move(settingsFile))
    , m_colorPicker([](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    })
{
    setObjectName(QStringLiteral("OptDlg"));
    setWindowTitle(tr("Setting"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Browse: the list's background colour and the thumbnail size.
    auto* Label2 = form::named(new QLabel(tr("Background color"), this), "Label2");
    m_bgColor = form::named(new QFrame(this), "BgColor");
    m_bgColor->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_bgColor->setLineWidth(2);
    m_bgColor->setAutoFillBackground(true);
    m_bgColor->setCursor(Qt::PointingHandCursor);
    m_bgColor->setToolTip(tr("Click to change background color"));
    // One and a half text lines high, so the colour area is large enough to click.
    m_bgColor->setMinimumHeight(fontMetrics().height() * 3 / 2);
    // The frame has no click signal of its own; eventFilter turns a left-button release on it into
    // BgColorClick.
    m_bgColor->installEventFilter(this);
    auto* colour = new QVBoxLayout;
    colour->addWidget(Label2);
    colour->addWidget(m_bgColor);

    auto* StaticText3 = form::named(new QLabel(tr("Thumbnail size:"), this), "StaticText3");
    m_labelSize = form::named(new QLabel(this), "labelSize");
    // Wide enough for the largest value, so the caption does not move as the number grows from two
    // to three digits.
    m_labelSize->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("200")));
    m_tbSize = sizeTrackBar(this);
    auto* caption = new QHBoxLayout;
    caption->addWidget(StaticText3);
    caption->addWidget(m_labelSize);
    caption->addStretch(1);
    auto* ends = new QHBoxLayout;
    ends->addWidget(form::named(new QLabel(QStringLiteral("40"), this), "StaticText4"));
    ends->addStretch(1);
    ends->addWidget(form::named(new QLabel(QStringLiteral("200"), this), "StaticText5"));
    auto* size = new QVBoxLayout;
    size->addLayout(caption);
    size->addWidget(m_tbSize);
    size->addLayout(ends);
    auto* reset = form::button(this, "Button1", tr("Restore default"));

    auto* browse = new QVBoxLayout;
    browse->addWidget(form::framed(this, "", QFrame::Box | QFrame::Sunken, colour));
    browse->addWidget(form::framed(this, "", QFrame::Box | QFrame::Sunken, size));
    browse->addStretch(1);
    browse->addWidget(reset);

    // Play: the show options.
    m_panel = new ShowOptionsPanel({tr("Scale"), tr("Original size"), tr("Full screen"), tr("Fit visible"),
                                    tr("Action"), tr("Animate switch"), tr("Play music"), tr("Show comment"),
                                    tr("Loop play"), tr("Delay"), tr("1 Sec"), tr("30 Sec")},
                                   true, this);
    auto* play = new QVBoxLayout;
    play->addWidget(m_panel);

    m_cbAutoRotate = form::named(new QCheckBox(tr("Turn pictures as the camera held them"), this), "cbAutoRotate");
    m_cbSharedThumbnails = form::named(
        new QCheckBox(tr("Keep thumbnails in the desktop's thumbnail cache"), this), "cbSharedThumbnails");
    auto* cancel = form::button(this, "Cancel", tr("Cancel"));
    auto* ok = form::button(this, "OK", tr("OK"), form::Press::Default);

    auto* groups = new QHBoxLayout;
    groups->addWidget(form::groupBox(this, "GroupBox5", tr("Browse"), browse));
    groups->addWidget(form::groupBox(this, "GroupBox4", tr("Play"), play), 1);
    auto* layout = new QVBoxLayout;
    layout->addLayout(groups);
    layout->addWidget(m_cbAutoRotate);
    layout->addWidget(m_cbSharedThumbnails);
    layout->addLayout(form::buttonRow({cancel, ok}));

    // Connected before FormCreate: the delay label is written only by a
    // change, so it stays empty when the stored delay is the initial 1.
    connect(m_tbSize, &QSlider::valueChanged, this, &TOptDlg::tbSizeChange);
    FormCreate();
    // Sized after FormCreate, so the label and panel already hold their texts when the fixed size
    // is taken.
    form::fixSize(this, layout, QSize(399, 296));

    connect(reset, &QPushButton::clicked, this, &TOptDlg::ResetClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &TOptDlg::OKClick);
}

void TOptDlg::FormCreate()
{
    m_tbSize->setValue(m_settings.ThumbSize);
    setPanelColor(m_settings.BackGroundColor);
    m_panel->setValues(ShowValuesOf(m_settings));
    m_cbAutoRotate->setChecked(m_settings.AutoRotate);
    m_cbSharedThumbnails->setChecked(m_settings.SharedThumbnails);
    // setValue emits valueChanged only when the value changes; after setRange the slider already
    // sits at 40, so a stored size of 40 would leave the label empty without this line.
    m_labelSize->setText(QString::number(m_tbSize->value()));
}

void TOptDlg::setPanelColor(int bgr)
{
    // Only the low 24 bits are kept, e.g. 0x12ABCDEF becomes 0xABCDEF; OKClick compares this
    // masked value, so a stored value with high bits set counts as a change and is saved masked.
    m_panelColor = bgr & 0xFFFFFF;
    QPalette palette = m_bgColor->palette();
    palette.setColor(QPalette::Window, colorFromRef(static_cast<std::uint32_t>(m_panelColor)));
    m_bgColor->setPalette(palette);
}

void TOptDlg::tbSizeChange(int position)
{
    m_labelSize->setText(QString::number(position));
}

bool TOptDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release opens the picker; returning true keeps the frame from handling
    // that event itself.
    if (watched == m_bgColor && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        BgColorClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptDlg::BgColorClick()
{
    // The colour goes through colorFromRef and colorToRef both ways, so the panel and the stored
    // setting stay in the 0x00BBGGRR form.
    if (std::optional<QColor> chosen = m_colorPicker(this, colorFromRef(static_cast<std::uint32_t>(m_panelColor))))
        setPanelColor(static_cast<int>(colorToRef(*chosen)));
}

void TOptDlg::ResetClick()
{
    // Reset changes only these two controls; the show options and the check boxes keep their
    // values, and the settings stay untouched until OK.
    m_tbSize->setValue(DefaultThumbSize);
    setPanelColor(DefaultBackGroundColor);
}

void TOptDlg::OKClick()
{
    bool sizeChanged = false;
    bool colorChanged = false;
    // Each value is compared before it is stored, so the flags report only real changes.
    if (m_tbSize->value() != m_settings.ThumbSize) {
        m_settings.ThumbSize = m_tbSize->value();
        sizeChanged = true;
    }
    if (m_panelColor != m_settings.BackGroundColor) {
        m_settings.BackGroundColor = m_panelColor;
        colorChanged = true;
    }
    // The show options are stored every time and send no message to the owner.
    SetShowValues(m_settings, m_panel->values(ShowValues{}));
    if (m_cbAutoRotate->isChecked() != m_settings.AutoRotate) {
        m_settings.AutoRotate = m_cbAutoRotate->isChecked();
        // Turning pictures on or off changes every thumbnail, so it is reported to the owner as a
        // size change.
        SetAutoRotate(m_settings.AutoRotate);
        sizeChanged = true;
    }
    // The cache serves the thumbnails made from now on; the listed ones stay.
    m_settings.SharedThumbnails = m_cbSharedThumbnails->isChecked();
    SetSharedThumbnails(m_settings.SharedThumbnails);
    try {
        // A failed write is caught, so the dialog still closes and the owner is still told about
        // the changes.
        SaveSettings(m_settingsFile, m_settings);
    } catch (const std::exception& e) {
        // The new values already hold for this run; the window still has to
        // follow them, so only the failed write is reported.
        ShowMessage(this, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
    }
    accept();
    // Without an owner the settings are still stored, but nothing is posted.
    if (QObject* owner = parent()) {
        // Posted rather than sent, so the owner handles the colour change, then the size change,
        // from its event loop after this call has returned.
        if (colorChanged)
            QCoreApplication::postEvent(owner, new WindowMessage(WM_BKCOLOR_CHANGED));
        if (sizeChanged)
            QCoreApplication::postEvent(owner, new WindowMessage(WM_THUMBSIZE_CHANGED));
    }
}

} // namespace pictura::manager
