// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's row of status panels: what is listed (Grid0), how many
// pictures (Grid1), the selected picture's name and size (Grid2, Grid3),
// the hint of the control under the mouse (Grid4), and the loader's progress
// bar (Grid5) while thumbnails are made.
#include "Mainform.h"

#include <algorithm>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "Albumdb.h"
#include "Picturelist.h"
#include "Systreeviewmain.h"

namespace pictura::manager {

// The row of status panels: Grid0 ... Grid4, and Grid5 holding the loader's
// progress bar while it shows.
void TMainFrm::buildStatusPanels(QWidget* parent)
{
    m_statusPanel = new QWidget(parent);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusPanel->setFixedHeight(20);
    for (int i = 0; i < 5; ++i) {
        m_grid[i] = new QLabel(m_statusPanel);
        m_grid[i]->setObjectName(QStringLiteral("Grid%1").arg(i));
        m_grid[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_grid[i]->setIndent(2);
        m_grid[i]->setGeometry(i * 74, 0, 72, 20);
    }
    m_grid5 = new QWidget(m_statusPanel);
    m_grid5->setObjectName(QStringLiteral("Grid5"));
    m_progress = new QProgressBar(m_grid5);
    m_progress->setObjectName(QStringLiteral("LoadingProgress"));
    m_progress->setGeometry(2, 2, 120, 15);
    m_progress->setTextVisible(false);
}

int TMainFrm::clientWidth() const
{
    return m_statusPanel->width();
}

void TMainFrm::SetStatusPanel(int n, const QString& text)
{
    if (n < 0 || n > 3)
        return;
    const int width = std::clamp(fontMetrics().horizontalAdvance(text) + 4, 72, 150);
    QLabel* panel = m_grid[n];
    panel->setText(text);
    panel->setToolTip(text);
    panel->resize(width, panel->height());
    layoutStatusPanels(n);
}

void TMainFrm::layoutStatusPanels(int from)
{
    for (int i = std::max(1, from); i <= 4; ++i) {
        const QRect before = m_grid[i - 1]->geometry();
        m_grid[i]->move(before.x() + before.width() + 2, 0);
    }
    const int grid4Left = m_grid[4]->x();
    m_grid[4]->resize(std::max(0, clientWidth() - grid4Left - m_grid5->width()), 20);
}

void TMainFrm::ShowProgress()
{
    m_progressShown = true;
    m_grid5->setGeometry(clientWidth() - 130, 0, 124, 20);
    m_grid5->show();
    layoutStatusPanels(4);
}

void TMainFrm::HideProgress()
{
    m_progressShown = false;
    m_grid5->setGeometry(clientWidth(), 0, 0, 20);
    layoutStatusPanels(4);
}

void TMainFrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The status row follows the window's width.
    m_statusPanel->resize(centralWidget()->width(), m_statusPanel->height());
    if (m_progressShown)
        ShowProgress();
    else
        HideProgress();
}

void TMainFrm::UpdateStatusCounts()
{
    if (m_browseMode) {
        QTreeWidgetItem* node = m_browseTV->currentItem();
        SetStatusPanel(0, node ? node->text(0) : QString());
    } else {
        const NodeEntry* current = m_databaseOpen ? m_db.CurrentNode() : nullptr;
        SetStatusPanel(0, current ? QString::fromUtf8(current->name.c_str()) : QString());
    }
    SetStatusPanel(1, tr("Total %n photo(s)", nullptr, m_albumLV->count()));
}

} // namespace pictura::manager
