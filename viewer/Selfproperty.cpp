// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selfproperty.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "Commstr.h"
#include "Formbuilder.h"
#include "Pictureproperties.h"
#include "Viewerui.h"

namespace pictura::viewer {

// All rows are built and filled here, so the dialog is complete before it is shown and has nothing
// to edit.
TPictureProper::TPictureProper(const QString& path, const QString& sizeText, const CaptionBlock& caption,
                               QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("PictureProper"));
    // Unlike the password prompt, this dialog keeps its system menu and close box; closing it
    // rejects, while OK accepts.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplyStubFont(this);
    // Only the last part of the path is used, both in the title and in the name row.
    const QString fileName = QFileInfo(path).fileName();
    setWindowTitle(fileName + CommStr(CommStrId::PropertyCaptionSuffix));

    QFormLayout* rows = form::captionForm();
    // This table pairs with the values array by index: row i shows caption i beside value i.
    // Reordering one without the other puts captions beside the wrong values.
    const std::pair<QLabel**, std::pair<const char*, CommStrId>> captions[] = {
        {&Label4, {"Label4", CommStrId::PropertyName}},   {&Label1, {"Label1", CommStrId::PropertyPictureSize}},
        {&Label2, {"Label2", CommStrId::PropertyFileSize}}, {&Label3, {"Label3", CommStrId::PropertyDate}},
        {&Label5, {"Label5", CommStrId::PropertyAuthor}},
    };
    // The value labels must exist before the loop, because the values array reads them.
    m_values = MakePicturePropertyValues(this);
    QLabel* values[] = {m_values.name, m_values.pictureSize, m_values.fileSize, m_values.dateTime,
                        m_values.author};
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        const auto& [field, what] = captions[i];
        *field = form::named(new QLabel(CommStr(what.second), this), what.first);
        rows->addRow(*field, values[i]);
    }
    // The comment caption is not a form row; it goes with the comment value to propertySheet.
    Label6 = form::named(new QLabel(CommStr(CommStrId::PropertyComment), this), "Label6");
    btnOK = form::button(this, "btnOK", CommStr(CommStrId::Ok), form::Press::Default);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    form::fixSize(this, form::propertySheet(this, rows, Label6, m_values.comment, btnOK), QSize(345, 321));

    // The write time is shown in the system locale's short date and time format.
    ShowPictureProperties(m_values, path, fileName, sizeText, caption, [](const QDateTime& written) {
        return QLocale::system().toString(written, QLocale::ShortFormat);
    });
}

void TPictureProper::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    form::centre(this);
}

} // namespace pictura::viewer
