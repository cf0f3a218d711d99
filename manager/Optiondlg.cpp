#include "Optiondlg.h"

#include <exception>

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>

#include "Colorref.h"
#include "Loadimage.h"
#include "Formwidgets.h"
#include "MessageBox.h"
#include "Orientation.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

QFrame* bevel(QWidget* parent, int x, int y, int w, int h)
{
    auto* frame = make<QFrame>(parent, "", x, y, w, h);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h)
{
    auto* box = make<QGroupBox>(parent, name, x, y, w, h);
    box->setTitle(title);
    return box;
}

QSlider* trackBar(QWidget* parent, const char* name, int x, int y, int w, int h, int min, int max, int step,
                  int tick)
{
    auto* slider = make<QSlider>(parent, name, x, y, w, h);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(min, max);
    slider->setSingleStep(step);
    slider->setPageStep(step);
    slider->setTickInterval(tick);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

// The layout keeps the dialog's design units, which leave room for a narrow
// 8-point face; a text wider than its control in the desktop's font gets a
// smaller size instead of being cut.
void fitText(QWidget* widget, const QString& text, int room)
{
    QFont font = widget->font();
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > 6.5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    widget->setFont(font);
}

void fitControls(QWidget* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            fitText(label, label->text(), label->width());
    // Check boxes and radio buttons: the text starts after the indicator.
    for (QAbstractButton* box : dialog->findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)) {
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
                                + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            fitText(box, box->text(), box->width() - indicator - 2);
        }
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
    setFixedSize(399, 296);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Browse
    QGroupBox* browse = group(this, "GroupBox5", tr("Browse"), 12, 8, 121, 217);
    bevel(browse, 8, 20, 105, 57);
    label(browse, "Label2", tr("Background color"), 17, 28, 92);
    m_bgColor = make<QFrame>(browse, "BgColor", 16, 46, 81, 23);
    m_bgColor->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_bgColor->setLineWidth(2);
    m_bgColor->setAutoFillBackground(true);
    m_bgColor->setCursor(Qt::PointingHandCursor);
    m_bgColor->setToolTip(tr("Click to change background color"));
    m_bgColor->installEventFilter(this);

    bevel(browse, 8, 88, 105, 81);
    label(browse, "StaticText3", tr("Thumbnail size:"), 16, 96, 76);
    m_labelSize = label(browse, "labelSize", QString(), 92, 96, 20);
    m_tbSize = trackBar(browse, "tbSize", 10, 114, 98, 33, 40, 200, 10, 10);
    label(browse, "StaticText4", QStringLiteral("40"), 16, 146, 20);
    label(browse, "StaticText5", QStringLiteral("200"), 89, 146, 20);
    auto* reset = make<QPushButton>(browse, "Button1", 8, 180, 105, 23);
    reset->setText(tr("Restore default"));
    reset->setAutoDefault(false);

    // Play
    QGroupBox* play = group(this, "GroupBox4", tr("Play"), 144, 8, 241, 217);
    QGroupBox* scale = group(play, "GroupBox1", tr("Scale"), 8, 16, 105, 113);
    m_rbActualSize = make<QRadioButton>(scale, "rbActualSize", 8, 20, 92, 17);
    m_rbActualSize->setText(tr("Original size"));
    m_rbFullScreen = make<QRadioButton>(scale, "rbFullScreen", 8, 44, 92, 17);
    m_rbFullScreen->setText(tr("Full screen"));
    m_rbFitVisible = make<QRadioButton>(scale, "rbFitVisible", 8, 68, 92, 17);
    m_rbFitVisible->setText(tr("Fit visible"));

    QGroupBox* action = group(play, "GroupBox2", tr("Action"), 128, 16, 105, 113);
    const std::pair<QCheckBox**, std::pair<const char*, QString>> boxes[] = {
        {&m_cbAnimateSwitch, {"cbAnimateSwitch", tr("Animate switch")}},
        {&m_cbPlayMusic, {"cbPlayMusic", tr("Play music")}},
        {&m_cbShowComment, {"cbShowComment", tr("Show comment")}},
        {&m_cbLoopPlay, {"cbLoopPlay", tr("Loop olay")}},
    };
    int y = 19;
    for (const auto& [box, text] : boxes) {
        *box = make<QCheckBox>(action, text.first, 8, y, 95, 17);
        (*box)->setText(text.second);
        y += 24;
    }

    QGroupBox* delay = group(play, "GroupBox3", tr("Dleay"), 8, 132, 225, 75);
    m_delayTrackBar = trackBar(delay, "DelayTrackBar", 8, 22, 209, 29, 1, 30, 1, 1);
    m_labelCurrent = label(delay, "labelCurrent", QString(), 104, 56, 24);
    label(delay, "StaticText1", tr("1Sec"), 13, 54, 40);
    label(delay, "StaticText2", tr("30Sec"), 187, 54, 34);

    m_cbAutoRotate = make<QCheckBox>(this, "cbAutoRotate", 20, 233, 365, 17);
    m_cbAutoRotate->setText(tr("Turn pictures as the camera held them"));

    auto* cancel = make<QPushButton>(this, "Cancel", 208, 261, 75, 23);
    cancel->setText(tr("Cancel"));
    cancel->setAutoDefault(false);
    auto* ok = make<QPushButton>(this, "OK", 304, 261, 75, 23);
    ok->setText(tr("OK"));
    ok->setDefault(true);
    fitControls(this);
    // The number labels are written later; they must hold their widest value.
    fitText(m_labelSize, QStringLiteral("200"), m_labelSize->width());
    fitText(m_labelCurrent, QStringLiteral("30"), m_labelCurrent->width());

    // Connected before FormCreate: the delay label is written only by a
    // change, so it stays empty when the stored delay is the initial 1.
    connect(m_tbSize, &QSlider::valueChanged, this, &TOptDlg::tbSizeChange);
    connect(m_delayTrackBar, &QSlider::valueChanged, this, &TOptDlg::DelayTrackBarChange);
    FormCreate();

    connect(reset, &QPushButton::clicked, this, &TOptDlg::ResetClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &TOptDlg::OKClick);
}

void TOptDlg::FormCreate()
{
    m_tbSize->setValue(m_settings.ThumbSize);
    setPanelColor(m_settings.BackGroundColor);
    if (m_settings.ShowPictureType == 0)
        m_rbActualSize->setChecked(true);
    else if (m_settings.ShowPictureType == 1)
        m_rbFullScreen->setChecked(true);
    else
        m_rbFitVisible->setChecked(true);
    m_cbAnimateSwitch->setChecked(m_settings.AnimateSwitch);
    m_cbPlayMusic->setChecked(m_settings.PlayMusic);
    m_cbShowComment->setChecked(m_settings.ShowComment);
    m_cbLoopPlay->setChecked(m_settings.LoopPlay);
    m_cbAutoRotate->setChecked(m_settings.AutoRotate);
    m_delayTrackBar->setValue(m_settings.PlayDelayTime);
    m_labelSize->setText(QString::number(m_tbSize->value()));
}

void TOptDlg::setPanelColor(int bgr)
{
    m_panelColor = bgr & 0xFFFFFF;
    QPalette palette = m_bgColor->palette();
    palette.setColor(QPalette::Window, colorFromRef(static_cast<std::uint32_t>(m_panelColor)));
    m_bgColor->setPalette(palette);
}

void TOptDlg::tbSizeChange(int position)
{
    m_labelSize->setText(QString::number(position));
}

void TOptDlg::DelayTrackBarChange(int position)
{
    m_labelCurrent->setText(QString::number(position));
}

bool TOptDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bgColor && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        BgColorClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptDlg::BgColorClick()
{
    if (std::optional<QColor> chosen = m_colorPicker(this, colorFromRef(static_cast<std::uint32_t>(m_panelColor))))
        setPanelColor(static_cast<int>(colorToRef(*chosen)));
}

void TOptDlg::ResetClick()
{
    m_tbSize->setValue(DefaultThumbSize);
    setPanelColor(DefaultBackGroundColor);
}

void TOptDlg::OKClick()
{
    bool sizeChanged = false;
    bool colorChanged = false;
    if (m_tbSize->value() != m_settings.ThumbSize) {
        m_settings.ThumbSize = m_tbSize->value();
        sizeChanged = true;
    }
    if (m_panelColor != m_settings.BackGroundColor) {
        m_settings.BackGroundColor = m_panelColor;
        colorChanged = true;
    }
    m_settings.ShowPictureType = m_rbActualSize->isChecked() ? 0 : m_rbFullScreen->isChecked() ? 1 : 2;
    m_settings.PlayDelayTime = m_delayTrackBar->value();
    m_settings.AnimateSwitch = m_cbAnimateSwitch->isChecked();
    m_settings.PlayMusic = m_cbPlayMusic->isChecked();
    m_settings.ShowComment = m_cbShowComment->isChecked();
    m_settings.LoopPlay = m_cbLoopPlay->isChecked();
    if (m_cbAutoRotate->isChecked() != m_settings.AutoRotate) {
        m_settings.AutoRotate = m_cbAutoRotate->isChecked();
        SetAutoRotate(m_settings.AutoRotate);
        sizeChanged = true;
    }
    try {
        SaveSettings(m_settingsFile, m_settings);
    } catch (const std::exception& e) {
        // The new values already hold for this run; the window still has to
        // follow them, so only the failed write is reported.
        platform::MessageBox(this, QString::fromUtf8(LoadStr(str::AppTitle)), QString::fromUtf8(e.what()),
                             platform::MsgIcon::Error);
    }
    accept();
    if (QObject* owner = parent()) {
        if (colorChanged)
            QCoreApplication::postEvent(owner, new WindowMessage(WM_BKCOLOR_CHANGED));
        if (sizeChanged)
            QCoreApplication::postEvent(owner, new WindowMessage(WM_THUMBSIZE_CHANGED));
    }
}

} // namespace pictura::manager
