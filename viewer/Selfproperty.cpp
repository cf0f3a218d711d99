// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selfproperty.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Formbuilder.h"
#include "Viewerui.h"

namespace pictura::viewer {

QString FileSizeText(long long bytes)
{
    return QString::asprintf("%lldK\n", bytes / 1024);
}

namespace {

// The comment is stored with "\r\n" line breaks.
QString memoText(const std::string& stored)
{
    QString text = QString::fromUtf8(stored.c_str());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

TPictureProper::TPictureProper(const QString& path, const QString& sizeText, const CaptionBlock& caption,
                               QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("PictureProper"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);
    const QString fileName = QFileInfo(path).fileName();
    setWindowTitle(fileName + CommStr(CommStrId::PropertyCaptionSuffix));

    QFormLayout* rows = form::captionForm();
    const std::pair<QLabel**, std::pair<const char*, CommStrId>> captions[] = {
        {&Label4, {"Label4", CommStrId::PropertyName}},   {&Label1, {"Label1", CommStrId::PropertyPictureSize}},
        {&Label2, {"Label2", CommStrId::PropertyFileSize}}, {&Label3, {"Label3", CommStrId::PropertyDate}},
        {&Label5, {"Label5", CommStrId::PropertyAuthor}},
    };
    labelName = form::valueLabel(this, "labelName");
    LabelPictureSize = form::valueLabel(this, "LabelPictureSize");
    LabelFileSize = form::valueLabel(this, "LabelFileSize");
    LabelDateTime = form::valueLabel(this, "LabelDateTime");
    labelAuthor = form::valueLabel(this, "labelAuthor");
    QLabel* values[] = {labelName, LabelPictureSize, LabelFileSize, LabelDateTime, labelAuthor};
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        const auto& [field, what] = captions[i];
        *field = form::named(new QLabel(CommStr(what.second), this), what.first);
        rows->addRow(*field, values[i]);
    }
    Label6 = form::named(new QLabel(CommStr(CommStrId::PropertyComment), this), "Label6");
    memoComment = form::named(new QPlainTextEdit(this), "memoComment");
    form::memoLines(memoComment, 6);
    memoComment->setReadOnly(true);
    btnOK = form::button(this, "btnOK", CommStr(CommStrId::Ok), form::Press::Default);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    form::fixSize(this, form::propertySheet(this, rows, Label6, memoComment, btnOK), QSize(345, 321));

    labelName->setText(fileName);
    labelName->setToolTip(fileName);
    LabelPictureSize->setText(sizeText);
    const Caption block = Caption::fromBytes(caption);
    labelAuthor->setText(QString::fromUtf8(block.authorText().c_str()));
    memoComment->setPlainText(memoText(block.commentText()));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    LabelFileSize->setText(FileSizeText(file.size()));
    LabelDateTime->setText(QLocale::system().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    file.close();
}

void TPictureProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::viewer
