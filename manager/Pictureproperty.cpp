// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictureproperty.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Caption.h"
#include "Dialogtext.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace pictura::manager {

QString fileSizeText(long long bytes)
{
    return QString::asprintf("%lldK\n", bytes / 1024);
}

TPictureProper::TPictureProper(const ListItemData& item, QWidget* owner) : QDialog(owner), m_item(item)
{
    setObjectName(QStringLiteral("PictureProper"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    labelName = form::valueLabel(this, "labelName");
    LabelPictureSize = form::valueLabel(this, "LabelPictureSize");
    LabelFileSize = form::valueLabel(this, "LabelFileSize");
    LabelDateTime = form::valueLabel(this, "LabelDateTime");
    labelPath = form::valueLabel(this, "labelPath");
    labelAuthor = form::valueLabel(this, "labelAuthor");
    QFormLayout* rows = form::captionForm();
    rows->addRow(tr("Picture name:"), labelName);
    rows->addRow(tr("Picture size:"), LabelPictureSize);
    rows->addRow(tr("File size:"), LabelFileSize);
    rows->addRow(tr("Create time:"), LabelDateTime);
    rows->addRow(tr("Save path:"), labelPath);
    rows->addRow(tr("Author:"), labelAuthor);
    auto* commentLabel = new QLabel(tr("Comment:"), this);
    memoComment = form::named(new QPlainTextEdit(this), "memoComment");
    form::memoLines(memoComment, 6);
    memoComment->setReadOnly(true);
    makeFlatMemo(memoComment);
    Button1 = form::button(this, "Button1", tr("OK"), form::Press::Default);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    form::fixSize(this, form::propertySheet(this, rows, commentLabel, memoComment, Button1), QSize(369, 355));

    const QString path = QString::fromUtf8(m_item.path.c_str());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = path.mid(slash + 1);
    setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)) + fileName);
    labelName->setText(fileName);
    labelName->setToolTip(fileName);
    LabelPictureSize->setText(QString::fromUtf8(m_item.sizeText.c_str()));
    labelPath->setText(path.left(slash + 1));
    labelPath->setToolTip(labelPath->text());
    const Caption block = Caption::fromBytes(m_item.captionBlock);
    labelAuthor->setText(QString::fromUtf8(block.authorText().c_str()));
    memoComment->setPlainText(storedToMemo(block.commentText()));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    LabelFileSize->setText(fileSizeText(file.size()));
    const QDateTime written = QFileInfo(file).lastModified();
    LabelDateTime->setText(written.toString(QStringLiteral("yyyy-M-d H:mm:ss")));
    file.close();
}

void TPictureProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::manager
