// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QColor>
#include <QDialog>

#include "Albumini.h"

class QFrame;
class QLabel;
class QCheckBox;
class QSlider;
class QPushButton;

namespace pictura {
class ShowOptionsPanel;
}

namespace pictura::manager {

// The options dialog: thumbnail size, list background colour, the six
// show settings and whether pictures are turned as the camera held them.
// OK stores the controls into the settings, writes the settings file and
// tells the owner what changed by posted messages (WM_BKCOLOR_CHANGED before
// WM_THUMBSIZE_CHANGED, each only for a real change; turning pictures on or
// off rebuilds the thumbnails as a size change does). Cancel, Esc and the close box store nothing.
class TOptDlg : public QDialog {
    Q_OBJECT
public:
    // Asks for a colour starting from the given one; nullopt when cancelled.
    using ColorPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;

    TOptDlg(QWidget* owner, AlbumSettings& settings, std::filesystem::path settingsFile);

    // Replaces the colour dialog (tests answer it).
    void setColorPicker(ColorPicker picker) { m_colorPicker = std::move(picker); }
    // The panel's colour as 0x00BBGGRR.
    int panelColor() const { return m_panelColor; }


    static constexpr int DefaultThumbSize = 100;
    static constexpr int DefaultBackGroundColor = 15719359;

private:
    void FormCreate();
    void setPanelColor(int bgr);
    void tbSizeChange(int position);
    void BgColorClick();
    void ResetClick();
    void OKClick();

    bool eventFilter(QObject* watched, QEvent* event) override;

    AlbumSettings& m_settings;
    std::filesystem::path m_settingsFile;
    ColorPicker m_colorPicker;
    int m_panelColor = 0;

    QFrame* m_bgColor = nullptr;
    QLabel* m_labelSize = nullptr;
    QSlider* m_tbSize = nullptr;
    ShowOptionsPanel* m_panel = nullptr;
    QCheckBox* m_cbAutoRotate = nullptr;
    QCheckBox* m_cbSharedThumbnails = nullptr;
};

} // namespace pictura::manager
