// SPDX-License-Identifier: GPL-3.0-or-later
#include "Packagetarget.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

bool isDirectory(const std::string& path)
{
    std::error_code ec;
    // The error_code overload returns false instead of throwing, e.g. for a path the user may not
    // read.
    return !path.empty() && fs::is_directory(path, ec);
}

// Creates the folder; 0 on success, else the errno of the failure.
int makeFolder(const std::string& path, bool createParents)
{
    // With createParents every missing level is made; otherwise only the last one, and a missing
    // parent makes mkdir fail.
    if (createParents && !path.empty()) {
        std::error_code ec;
        fs::create_directories(path, ec);
        // Success is judged by the result, because create_directories reports no error when the
        // directory already exists.
        if (isDirectory(path))
            return 0;
        // No directory and no error code, e.g. when the path names an existing file, is reported
        // as EEXIST.
        return ec ? ec.value() : EEXIST;
    }
    // The mode is narrowed by the process umask.
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    return errno;
}

} // namespace

QString DefaultExeFolder()
{
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

QString DefaultSaverFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    QString base;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (dataHome && dataHome[0] == '/')
        base = QString::fromLocal8Bit(dataHome);
    else
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // Trailing slashes are dropped but a lone "/" is kept: "/data//" gives "/data/pictura/savers".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/pictura/savers");
}

QString NearestExistingFolder(const QString& folder)
{
    QString existing = folder;
    while (!existing.isEmpty() && !QDir(existing).exists()) {
        // For "/a/b/c/" where only "/a" exists: the search starts before the trailing slash and
        // finds index 4, giving "/a/b"; the next pass gives "/a", which is returned.
        const int slash = existing.lastIndexOf(QLatin1Char('/'), existing.endsWith(QLatin1Char('/')) ? -2 : -1);
        // A slash at index 0 leaves the root; no slash at all, as in "x", empties the text and so
        // leads to the home folder.
        existing = slash > 0 ? existing.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
    }
    // A relative text goes home even when it exists relative to the working folder.
    if (existing.isEmpty() || !QDir::isAbsolutePath(existing))
        return QDir::homePath();
    return existing;
}

QString ChooseFolderDialog(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, NearestExistingFolder(start),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

std::optional<std::string> TakeTargetPath(QWidget* dialog, QLineEdit* EditPath, QLineEdit* EditName,
                                          const QString& extension, bool createParents)
{
    const QString folderText = EditPath->text();
    std::string folder = folderText.toStdString();
    // The folder is checked again after makeFolder, because its return value alone does not prove
    // a directory now exists.
    if (!isDirectory(folder)) {
        const int error = makeFolder(folder, createParents);
        if (!isDirectory(folder)) {
            // When makeFolder returns 0 but no directory exists, ENOTDIR supplies the reason
            // shown.
            const QString reason = QString::fromLocal8Bit(std::strerror(error ? error : ENOTDIR));
            ShowMessage(dialog, str(str::CantCreateDirectory) + folderText + QStringLiteral(": ") + reason,
                        platform::MsgIcon::Error);
            return std::nullopt;
        }
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    const QString name = EditName->text();
    if (name.isEmpty()) {
        ShowMessage(dialog, str(str::PleaseInputFileName), platform::MsgIcon::Error);
        EditName->setFocus();
        return std::nullopt;
    }
    if (name.contains(QLatin1Char('/'))) {
        ShowMessage(dialog,
                    QCoreApplication::translate("pictura::manager::TPackageTargetDlg",
                                                "A file name can not contain \"/\""),
                    platform::MsgIcon::Error);
        EditName->setFocus();
        return std::nullopt;
    }
    // Only the text from the last dot counts: with extension ".bin", "a" gives "a.bin", "a.bin"
    // stays, and "a.BIN" gives "a.BIN.bin".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString present = dot >= 0 ? name.mid(dot) : QString();
    QString file = name;
    if (present != extension)
        file += extension;
    // The path is built as UTF-8 text from the typed folder and name.
    return folder + file.toStdString();
}

TPackageTargetDlg::TPackageTargetDlg(QWidget* owner, const QString& objectName, const QString& title,
                                     const QString& nameLabel, const QString& nameCaption,
                                     const QString& pathCaption, const QString& name, const QString& folder)
    : QDialog(owner), m_chooseFolder(ChooseFolderDialog)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto* nameLabelWidget = new QLabel(nameCaption, this);
    nameLabelWidget->setObjectName(nameLabel);
    EditName = form::named(new QLineEdit(this), "EditName");
    nameLabelWidget->setBuddy(EditName);
    auto* Label2 = form::named(new QLabel(pathCaption, this), "Label2");
    EditPath = form::named(new QLineEdit(this), "EditPath");
    Label2->setBuddy(EditPath);
    btnBrowse = form::named(new QToolButton(this), "btnBrowse");
    btnBrowse->setAutoRaise(true);
    btnBrowse->setIcon(QIcon(QStringLiteral(":/icons/folderopen.svg")));
    btnBrowse->setToolTip(tr("Browse"));
    // The button shows only an icon, so its tooltip also serves as its accessible name.
    btnBrowse->setAccessibleName(btnBrowse->toolTip());
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(EditPath, 1);
    folderRow->addWidget(btnBrowse);

    m_layout = new QVBoxLayout;
    m_layout->addWidget(nameLabelWidget);
    m_layout->addWidget(EditName);
    m_layout->addWidget(Label2);
    m_layout->addLayout(folderRow);
    // Half a text line of space separates the folder row from the check boxes that follow.
    m_layout->addSpacing(fontMetrics().height() / 2);

    EditName->setText(name);
    EditPath->setText(folder);
    connect(btnBrowse, &QToolButton::clicked, this, &TPackageTargetDlg::btnBrowseClick);
}

QCheckBox* TPackageTargetDlg::addCheckBox(const QString& caption, const QString& objectName)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(objectName);
    // Boxes go into the layout in call order, so they must all be added before addButtons places
    // the stretch and the button row.
    m_layout->addWidget(box);
    return box;
}

void TPackageTargetDlg::addButtons(QCheckBox* first, QCheckBox* second)
{
    btnCancel = form::button(this, "btnCancel", tr("Cancel"));
    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);
    m_layout->addStretch(1);
    m_layout->addLayout(form::buttonRow({btnCancel, btnOK}));
    // Sized only here, once every control the subclass added is in the layout.
    form::fixSize(this, m_layout, QSize(353, 197));

    setTabOrder(EditName, EditPath);
    setTabOrder(EditPath, btnBrowse);
    setTabOrder(btnBrowse, first);
    setTabOrder(first, second);
    setTabOrder(second, btnOK);
    // Tab reaches OK before Cancel.
    setTabOrder(btnOK, btnCancel);

    // OK is left unconnected here; each subclass connects it to its own handler.
    connect(btnCancel, &QPushButton::clicked, this, &TPackageTargetDlg::btnCancelClick);
    EditName->selectAll();
    EditName->setFocus();
}

void TPackageTargetDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Selected again on every show, so a reopened dialog lets the user replace the proposed name
    // at once.
    EditName->selectAll();
    EditName->setFocus();
}

void TPackageTargetDlg::btnBrowseClick()
{
    const QString folder = m_chooseFolder(this, str(str::SelectDirectory), EditPath->text());
    // An empty result means the chooser was cancelled, and the typed folder is kept.
    if (!folder.isEmpty())
        EditPath->setText(folder);
}

void TPackageTargetDlg::btnCancelClick()
{
    reject();
}

} // namespace pictura::manager
