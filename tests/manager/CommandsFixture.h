// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window with a catalogue of its own, for tests of its commands:
// message boxes are recorded and answered, show timers are fired by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include "Albumdb.h"
#include "Albumini.h"
#include "DialogFixtures.h"
#include "Loadimage.h"
#include "Mainform.h"
#include "MessageBox.h"
#include "TempDir.h"

namespace pictura::test {

using namespace pictura::manager;
namespace fs = std::filesystem;

// Timers the test fires by hand.
class HandClock : public ShowClock {
public:
    void startTimer(int id, int) override { running[id] = true; }
    void stopTimer(int id) override { running.erase(id); }
    std::uint32_t tickCount() const override { return 1; }
    void tick(int id)
    {
        ASSERT_TRUE(running.count(id)) << "timer " << id << " not running";
        fire(id);
    }
    std::map<int, bool> running;
};

// A thumbnail maker that never decodes (the tests look at lists, not at
// thumbnails).
inline void plainThumbnail(const std::string&, int bound, QImage& thumbnail, QSize& size)
{
    thumbnail = QImage(bound / 2, bound / 2, QImage::Format_RGB888);
    thumbnail.fill(Qt::gray);
    size = QSize(bound, bound);
}

class CommandsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        writeJpeg(m_program / "sample" / "flower.jpg", 160, 120, Qt::magenta);
        writeJpeg(m_program / "sample" / "sample.jpg", 120, 160, Qt::blue);
        setSettingsFile(m_data / "pictura.ini");
        Settings = AlbumSettings{};
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            m_messages.push_back(r.text.toStdString());
            m_requests.push_back(r);
            return m_answer;
        });
    }
    void TearDown() override
    {
        close();
        platform::setMessageHandler(m_previous);
    }

    // The catalogue before the window opens it: the sample album and what
    // build adds.
    void prepare(const std::function<void(AlbumDB&)>& build)
    {
        AlbumDB db(m_data.path());
        db.OpenDatabase();
        build(db);
    }

    void open()
    {
        m_db = std::make_unique<AlbumDB>(m_data.path());
        m_window = std::make_unique<TMainFrm>(*m_db, m_program.path(), plainThumbnail);
        m_window->resize(900, 600);
        m_window->show();
        QCoreApplication::processEvents();
    }

    void close()
    {
        if (m_window)
            m_window->close();
        m_window.reset();
        m_db.reset();
    }

    template <typename T>
    T* child(const char* name) { return m_window->findChild<T*>(QString::fromLatin1(name)); }
    QTreeWidget* tree() { return child<QTreeWidget>("AlbumTV"); }
    QListWidget* list() { return child<QListWidget>("AlbumLV"); }

    QTreeWidgetItem* node(const QString& name)
    {
        auto found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Parent's name (empty at top level) and the names of the children of
    // a node, as the tree shows them.
    static QString parentName(const QTreeWidgetItem* item)
    {
        return item->parent() ? item->parent()->text(0) : QString();
    }
    QStringList childNames(QTreeWidgetItem* parent)
    {
        QStringList names;
        const int n = parent ? parent->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < n; ++i)
            names << (parent ? parent->child(i) : tree()->topLevelItem(i))->text(0);
        return names;
    }

    // A point on the node's label, and one in its indent.
    QPoint onLabel(QTreeWidgetItem* item) { return tree()->visualItemRect(item).topLeft() + QPoint(4, 4); }
    QPoint onIndent(QTreeWidgetItem* item) { return QPoint(1, tree()->visualItemRect(item).center().y()); }

    std::int32_t catalogueParent(const std::string& name)
    {
        for (const NodeEntry& n : m_db->Nodes())
            if (!n.isFree() && n.name == name)
                return n.parentId;
        ADD_FAILURE() << name << " not in the catalogue";
        return -1;
    }

    std::vector<std::string> listedNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < list()->count(); ++i)
            names.push_back(list()->item(i)->text().toStdString());
        return names;
    }

    bool enabled(const char* name) { return child<QAction>(name)->isEnabled(); }

    // Sets the pop-up items' states as opening the menus does.
    void openPopups()
    {
        for (const char* menu : {"AlbumPopupMenu", "FolderPopupMenu", "ListPopupMenu"})
            Q_EMIT child<QMenu>(menu)->aboutToShow();
    }

    // Runs `answer` on the first top-level dialog of type D once the event
    // loop runs (inside the dialog's exec).
    template <typename D>
    static void answerDialog(std::function<void(D&)> answer)
    {
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<D*>(w); dialog && dialog->isVisible()) {
                    answer(*dialog);
                    return;
                }
            ADD_FAILURE() << "no dialog open";
        });
    }

    test::TempDir m_program;
    test::TempDir m_data;
    std::vector<std::string> m_messages;
    std::vector<platform::MessageRequest> m_requests;
    platform::MsgResult m_answer = platform::MsgResult::Yes;
    platform::MessageHandler m_previous;
    std::unique_ptr<AlbumDB> m_db;
    std::unique_ptr<TMainFrm> m_window;
};

} // namespace pictura::test
