// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picturelist.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QDateTime>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLocale>
#include <QMutexLocker>
#include <QPainter>
#include <QToolTip>

#include "Caption.h"
#include "StringTable.h"
#include "Thumbnailcell.h"

namespace pictura::manager {

namespace {

// The role under which each list item carries its ListItemRef.
constexpr int kItemDataRole = Qt::UserRole;

QString qstr(const std::string& s)
{
    return QString::fromStdString(s);
}

// The system's time format (with seconds) without its time-zone name.
QString timeFormatWithoutZone()
{
    // Walks the format and flips a quoted flag at each apostrophe. It drops every unquoted 't'
    // (Qt's time-zone letter) and keeps the apostrophes themselves. simplified() then collapses
    // the space left behind, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || ch != QLatin1Char('t'))
            kept += ch;
    }
    return kept.simplified();
}

class ThumbnailDelegate : public QAbstractItemDelegate {
public:
    // The side is held by reference to the list's m_side, so setThumbnailSide reaches the delegate
    // without replacing it.
    ThumbnailDelegate(std::shared_ptr<LoaderShared> shared, QListWidget* list, const int& side)
        : QAbstractItemDelegate(list), m_shared(std::move(shared)), m_list(list), m_side(side) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ListItemRef data = PictureList::itemData(m_list->item(index.row()));
        if (!data)
            return;
        // A null thumbnail is drawn as broken only when the shared state marks the item broken.
        // The cell's contents start 4 pixels in from its corner.
        const QImage thumbnail = m_shared->thumbnailOf(*data);
        DrawThumbnailCell(*painter, option.rect.topLeft() + QPoint(4, 4), m_side, thumbnail,
                          {.selected = bool(option.state & QStyle::State_Selected),
                           .broken = thumbnail.isNull() && m_shared->isBroken(*data)},
                          option.palette.color(QPalette::Active, QPalette::Highlight),
                          m_list->palette().color(QPalette::Base), QFileInfo(qstr(data->path)).fileName(),
                          m_list->font(), m_list->palette().color(QPalette::Text));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The same size as the grid set by setThumbnailSide: side plus 10 each way.
        return QSize(m_side + 10, m_side + 10);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                   const QModelIndex& index) override
    {
        // Only tooltips are handled here; returning false leaves other help events to the view.
        if (event->type() != QEvent::ToolTip)
            return false;
        const ListItemRef data = PictureList::itemData(m_list->item(index.row()));
        if (!data)
            return false;
        QToolTip::showText(event->globalPos(), infoTip(*data), view);
        return true;
    }

    // AlbumLVInfoTip: name, size, file length and time, comment.
    QString infoTip(const ListItemData& data) const
    {
        // File length and time are added only for a readable file. The length uses integer
        // division, so 1536 bytes shows as "1K" and anything below 1024 as "0K".
        QString tip = QFileInfo(qstr(data.path)).fileName() + "\n" + qstr(m_shared->sizeTextOf(data));
        const QFileInfo file(qstr(data.path));
        if (file.isReadable()) {
            const QDateTime written = file.lastModified();
            tip += QStringLiteral("  %1K\n").arg(file.size() / 1024);
            tip += written.date().toString(QStringLiteral("yyyy-M-d")) + " "
                 + written.time().toString(timeFormatWithoutZone());
        }
        // The comment line is appended only when the caption block has a non-empty comment.
        const std::string comment = CaptionComment(data.captionBlock);
        if (!comment.empty())
            tip += "\n" + QString::fromUtf8(comment.c_str());
        return tip;
    }

private:
    std::shared_ptr<LoaderShared> m_shared;
    QListWidget* m_list;
    const int& m_side;   // the cell's image side, the list's
};

} // namespace

PictureList::PictureList(std::shared_ptr<LoaderShared> shared, ThumbnailMaker maker, QWidget* parent)
    : QListWidget(parent), m_shared(std::move(shared)), m_maker(std::move(maker))
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Batched layout places items 200 at a time.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setItemDelegate(new ThumbnailDelegate(m_shared, this, m_side));
}

PictureList::~PictureList()
{
    // Blocks until a running loader has signalled that it finished, so the thread no longer uses
    // the list's items.
    stopLoader();
}

ListItemRef PictureList::itemData(const QListWidgetItem* item)
{
    if (!item)
        return nullptr;
    return item->data(kItemDataRole).value<ListItemRef>();
}

void PictureList::addPicture(ListItemRef data)
{
    // The item shows the file name. The data goes on the item and, under the lock, to the end of
    // the shared list, so the loader's order matches the rows.
    auto* item = new QListWidgetItem(QString::fromUtf8(std::filesystem::path(data->path).filename().c_str()));
    item->setData(kItemDataRole, QVariant::fromValue(data));
    {
        QMutexLocker lock(&m_shared->itemListLock);
        m_shared->itemList.push_back(std::move(data));
    }
    addItem(item);
}

void PictureList::removePicture(QListWidgetItem* item)
{
    const ListItemRef data = itemData(item);
    // The loader is stopped before the shared list is erased and is restarted with its previous
    // side only if it was running.
    const bool loaderWasRunning = m_loaderRunning;
    stopLoader();
    {
        QMutexLocker lock(&m_shared->itemListLock);
        auto& list = m_shared->itemList;
        // Erase-remove drops every entry equal to this reference.
        list.erase(std::remove(list.begin(), list.end(), data), list.end());
    }
    delete item;
    if (loaderWasRunning)
        startLoader(m_loaderSide);
}

void PictureList::clearPictures()
{
    // The loader stops first, so it never reads the shared list while it is being emptied.
    stopLoader();
    clear();
    {
        QMutexLocker lock(&m_shared->itemListLock);
        m_shared->itemList.clear();
    }
    viewport()->update();
}

void PictureList::startLoader(int side)
{
    // The event is reset before the start, so stopLoader waits for this loader's signal. The side
    // is converted to device pixels and rounded: 96 at ratio 1.25 gives 120.5, truncated to 120.
    m_shared->loaderFinished.reset();
    m_shared->stopFlag = false;
    const double ratio = devicePixelRatioF();
    m_shared->thumbRatio = ratio;
    m_shared->thumbSize = static_cast<int>(side * ratio + 0.5);
    m_loaderSide = side;
    m_loaderRunning = true;
    TLoadImageThread::Start(m_shared, m_maker);
}

void PictureList::stopLoader()
{
    // Every loader sets the event exactly once; waiting once per started
    // loader means a late signal of an earlier loader never counts for a
    // later one.
    if (!m_loaderRunning)
        return;
    m_shared->stopFlag = true;
    m_shared->loaderFinished.wait();
    m_loaderRunning = false;
}

void PictureList::setThumbnailSide(int side)
{
    // For side 96 the cell image side is 98 and the grid cell is 108 square.
    m_side = side + 2;
    setGridSize(QSize(m_side + 10, m_side + 10));
    setIconSize(QSize(m_side, m_side));
    setSpacing(0);
    // Forces a new layout so the new grid takes effect at once.
    doItemsLayout();
}

void PictureList::thumbnailMade(int row)
{
    // Repaints only that row's rectangle; a row that no longer exists repaints nothing.
    if (QListWidgetItem* made = item(row))
        viewport()->update(visualItemRect(made));
}

void PictureList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // With no items, the empty-list text is drawn at x 10, with its baseline one ascent below y
    // 10.
    if (count() == 0) {
        QPainter painter(viewport());
        const QFontMetrics metrics(font());
        painter.drawText(QPoint(10, 10 + metrics.ascent()), QString::fromUtf8(LoadStr(str::NoItemsToShow)));
    }
}

} // namespace pictura::manager
