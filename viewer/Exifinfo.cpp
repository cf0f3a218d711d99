#include "Exifinfo.h"

#include <algorithm>

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Exif.h"
#include "Formbuilder.h"
#include "Viewerui.h"

namespace pictura::viewer {

namespace {

QTableWidgetItem* cell(const std::string& text)
{
    auto* item = new QTableWidgetItem(QString::fromUtf8(text.c_str()));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TExifInfoForm::TExifInfoForm(const QString& path, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ExifInfoForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    ExifInfo_ListView = new QTableWidget(0, 2, this);
    ExifInfo_ListView->setObjectName(QStringLiteral("ExifInfo_ListView"));
    ExifInfo_ListView->setShowGrid(true);
    ExifInfo_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ExifInfo_ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ExifInfo_ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ExifInfo_ListView->setSortingEnabled(false);
    ExifInfo_ListView->setWordWrap(false);
    ExifInfo_ListView->setTextElideMode(Qt::ElideRight);
    ExifInfo_ListView->verticalHeader()->hide();
    ExifInfo_ListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ExifInfo_ListView->verticalHeader()->setDefaultSectionSize(ExifInfo_ListView->fontMetrics().height() + 4);
    QHeaderView* header = ExifInfo_ListView->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setStretchLastSection(true);
    ExifInfo_ListView->setColumnWidth(0, 100);
    btnOK = form::button(this, "btnOK", QString(), form::Press::Default);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    ExifInfo info;
    if (ReadExif(path.toStdString(), info) == 0) {
        const auto& rows = GetExifRows(info);
        ExifInfo_ListView->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            ExifInfo_ListView->setItem(i, 0, cell(rows[static_cast<std::size_t>(i)].label));
            QTableWidgetItem* value = cell(rows[static_cast<std::size_t>(i)].value);
            value->setToolTip(value->text());
            ExifInfo_ListView->setItem(i, 1, value);
        }
    }
    ReleaseExif(info);

    setWindowTitle(QFileInfo(path).fileName() + CommStr(CommStrId::ExifCaptionSuffix));
    btnOK->setText(CommStr(CommStrId::Ok));
    ExifInfo_ListView->setHorizontalHeaderLabels(
        {CommStr(CommStrId::ExifColumnItem), CommStr(CommStrId::ExifColumnValue)});
    // The item column as wide as its widest label.
    ExifInfo_ListView->resizeColumnToContents(0);
    ExifInfo_ListView->setColumnWidth(0, std::max(ExifInfo_ListView->columnWidth(0), 100));

    auto* layout = new QVBoxLayout;
    layout->addWidget(ExifInfo_ListView, 1);
    layout->addLayout(form::buttonRow({btnOK}, Qt::AlignHCenter));
    form::fixSize(this, layout, QSize(377, 409));
}

void TExifInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::viewer
