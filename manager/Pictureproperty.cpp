#include "Pictureproperty.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Caption.h"
#include "Dialogtext.h"
#include "StringTable.h"

namespace pictura::manager {

QString fileSizeText(long long bytes)
{
    return QString::asprintf("%lldK\n", bytes / 1024);
}

namespace {

void caption(QWidget* parent, const QString& text, int y)
{
    auto* label = new QLabel(text, parent);
    fitCaption(label, 12, 92, y);
}

QLabel* value(QWidget* parent, const char* name, int y)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(96, y, 258, 16);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TPictureProper::TPictureProper(const ListItemData& item, QWidget* owner) : QDialog(owner), m_item(item)
{
    setObjectName(QStringLiteral("PictureProper"));
    setFixedSize(369, 355);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 353, 297);
    caption(this, QStringLiteral("Picture name:"), 16);
    caption(this, QStringLiteral("Picture size:"), 32);
    caption(this, QStringLiteral("File size:"), 48);
    caption(this, QStringLiteral("Create time:"), 64);
    caption(this, QStringLiteral("Save path:"), 80);
    caption(this, QStringLiteral("Author:"), 96);
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->move(24, 112);
    commentLabel->adjustSize();
    labelName = value(this, "labelName", 16);
    LabelPictureSize = value(this, "LabelPictureSize", 32);
    LabelFileSize = value(this, "LabelFileSize", 48);
    LabelDateTime = value(this, "LabelDateTime", 64);
    labelPath = value(this, "labelPath", 80);
    labelAuthor = value(this, "labelAuthor", 96);
    memoComment = new QPlainTextEdit(this);
    memoComment->setObjectName(QStringLiteral("memoComment"));
    memoComment->setGeometry(24, 128, 321, 161);
    memoComment->setReadOnly(true);
    makeFlatMemo(memoComment);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(136, 320, 81, 23);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    const QString path = QString::fromUtf8(m_item.path.c_str());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = path.mid(slash + 1);
    setWindowTitle(QString::fromUtf8(LoadStr(str::PropertyOf)) + fileName);
    labelName->setText(fileName);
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
    if (QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

} // namespace pictura::manager
