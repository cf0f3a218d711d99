// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictureproperty.h"

#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogtext.h"
#include "Formbuilder.h"
#include "Pictureproperties.h"
#include "StringTable.h"

namespace pictura::manager {

// The item is copied, so the dialog does not depend on the caller's data after construction.
TPictureProper::TPictureProper(const ListItemData& item, QWidget* owner) : QDialog(owner), m_item(item)
{
    setObjectName(QStringLiteral("PictureProper"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_values = MakePicturePropertyValues(this);
    labelPath = form::valueLabel(this, "labelPath");
    QFormLayout* rows = form::captionForm();
    rows->addRow(tr("Picture name:"), m_values.name);
    rows->addRow(tr("Picture size:"), m_values.pictureSize);
    rows->addRow(tr("File size:"), m_values.fileSize);
    rows->addRow(tr("Create time:"), m_values.dateTime);
    rows->addRow(tr("Save path:"), labelPath);
    rows->addRow(tr("Author:"), m_values.author);
    auto* commentLabel = new QLabel(tr("Comment:"), this);
    // The comment memo sits in its own sheet area under its caption, not in the form rows.
    makeFlatMemo(m_values.comment);
    Button1 = form::button(this, "Button1", tr("OK"), form::Press::Default);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    form::fixSize(this, form::propertySheet(this, rows, commentLabel, m_values.comment, Button1), QSize(369, 355));

    const QString path = QString::fromUtf8(m_item.path.c_str());
    // The path is split at its last '/'. "/a/b/c.jpg" gives the file name "c.jpg" and the folder
    // "/a/b/". With no slash, lastIndexOf returns -1, so the whole path is the file name and the
    // folder is empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = path.mid(slash + 1);
    setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)) + fileName);
    labelPath->setText(path.left(slash + 1));
    labelPath->setToolTip(labelPath->text());
    // The formatter sets how the file time appears, for example "2-3" style date without leading
    // zeros followed by H:mm:ss.
    ShowPictureProperties(m_values, path, fileName, QString::fromUtf8(m_item.sizeText.c_str()), m_item.captionBlock,
                          [](const QDateTime& written) { return written.toString(QStringLiteral("yyyy-M-d H:mm:ss")); });
}

void TPictureProper::showEvent(QShowEvent* event)
{
    // Centring runs after the base show event, once the fixed size is in place.
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::manager
