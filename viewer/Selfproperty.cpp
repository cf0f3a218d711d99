#include "Selfproperty.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Commstr.h"
#include "Viewerui.h"

namespace pictura::viewer {

QString FileSizeText(long long bytes)
{
    return QString::asprintf("%lldK\n", bytes / 1024);
}

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 16);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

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
    setFixedSize(345, 321);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 329, 265);
    Label4 = label(this, "Label4", 20, 20, 72);
    labelName = label(this, "labelName", 96, 20, 232);
    Label1 = label(this, "Label1", 20, 40, 72);
    LabelPictureSize = label(this, "LabelPictureSize", 96, 40, 232);
    Label2 = label(this, "Label2", 20, 60, 72);
    LabelFileSize = label(this, "LabelFileSize", 96, 60, 232);
    Label3 = label(this, "Label3", 20, 80, 72);
    LabelDateTime = label(this, "LabelDateTime", 96, 80, 232);
    Label5 = label(this, "Label5", 20, 100, 72);
    labelAuthor = label(this, "labelAuthor", 96, 100, 232);
    Label6 = label(this, "Label6", 20, 120, 72);
    memoComment = new QPlainTextEdit(this);
    memoComment->setObjectName(QStringLiteral("memoComment"));
    memoComment->setGeometry(20, 140, 305, 121);
    memoComment->setReadOnly(true);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(135, 284, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    ApplyStubFont(this);
    const QString fileName = QFileInfo(path).fileName();
    setWindowTitle(fileName + CommStr(CommStrId::PropertyCaptionSuffix));
    Label4->setText(CommStr(CommStrId::PropertyName));
    Label1->setText(CommStr(CommStrId::PropertyPictureSize));
    Label2->setText(CommStr(CommStrId::PropertyFileSize));
    Label3->setText(CommStr(CommStrId::PropertyDate));
    Label5->setText(CommStr(CommStrId::PropertyAuthor));
    Label6->setText(CommStr(CommStrId::PropertyComment));
    btnOK->setText(CommStr(CommStrId::Ok));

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
}

void TPictureProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreDialog(this);
}

} // namespace pictura::viewer
