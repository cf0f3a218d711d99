// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exifinfo.h"

#include <algorithm>

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Exiftable.h"
#include "Formbuilder.h"
#include "Viewerui.h"

namespace pictura::viewer {

TExifInfoForm::TExifInfoForm(const QString& path, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ExifInfoForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);

    ExifInfo_ListView = new QTableWidget(0, 2, this);
    ExifInfo_ListView->setObjectName(QStringLiteral("ExifInfo_ListView"));
    // The table's own setup comes first; the fixed row heights, unhighlighted header and fixed
    // item column are applied over it.
    SetUpExifTable(*ExifInfo_ListView);
    ExifInfo_ListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ExifInfo_ListView->horizontalHeader()->setHighlightSections(false);
    ExifInfo_ListView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    btnOK = form::button(this, "btnOK", QString(), form::Press::Default);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // The rows are filled before the header labels are set and the item column is sized, so the
    // sizing below sees both the labels and the filled rows.
    ShowExifRows(*ExifInfo_ListView, path.toStdString(), ExifRowLook::Plain);

    setWindowTitle(QFileInfo(path).fileName() + CommStr(CommStrId::ExifCaptionSuffix));
    btnOK->setText(CommStr(CommStrId::Ok));
    ExifInfo_ListView->setHorizontalHeaderLabels(
        {CommStr(CommStrId::ExifColumnItem), CommStr(CommStrId::ExifColumnValue)});
    // The item column as wide as its widest label.
    ExifInfo_ListView->resizeColumnToContents(0);
    // A lower bound of 100 pixels on the item column: an item column sized to 80 widens to 100,
    // while one sized to 130 stays at 130.
    ExifInfo_ListView->setColumnWidth(0, std::max(ExifInfo_ListView->columnWidth(0), 100));

    auto* layout = new QVBoxLayout;
    layout->addWidget(ExifInfo_ListView, 1);
    layout->addLayout(form::buttonRow({btnOK}, Qt::AlignHCenter));
    form::fixSize(this, layout, QSize(377, 409));
}

void TExifInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring runs after the base handler, each time the dialog is shown.
    form::centre(this);
}

} // namespace pictura::viewer
