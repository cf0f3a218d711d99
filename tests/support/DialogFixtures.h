// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for tests of windows and dialogs: controls found by name, message
// boxes recorded and answered, modal dialogs answered once they are up,
// small JPEG files. Tests that use them link Qt6::Test.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "MessageBox.h"

namespace pictura::test {

// A JPEG file of one colour; its folders are created.
inline void writeJpeg(const std::filesystem::path& path, int w, int h, Qt::GlobalColor colour)
{
    std::filesystem::create_directories(path.parent_path());
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
}

// The dialog's control of that object name; a missing one fails the test.
template <typename T>
T* control(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A dialog its layout sized: at least the size it was drawn at, every
// control that shows lies inside it, and no button is cut below the room its
// text needs.
inline void expectLaidOut(QWidget& dialog, QSize least)
{
    EXPECT_GE(dialog.width(), least.width());
    EXPECT_GE(dialog.height(), least.height());
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&dialog))
            continue;
        const QRect area(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(dialog.rect().contains(area)) << w->objectName().toStdString();
        if (qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
    }
}

// Clicks the dialog's button of that object name.
inline void click(QWidget& dialog, const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// Answers the next modal dialog of type T once it is up.
template <typename T>
void answerModal(std::function<void(T*)> answer, int triesLeft = 500)
{
    QTimer::singleShot(0, [answer, triesLeft] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        if (triesLeft > 0)
            answerModal<T>(answer, triesLeft - 1);
    });
}

// Records every message box while it lives and answers with `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(platform::MsgResult answer = platform::MsgResult::Ok) : answer(answer)
    {
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            requests.push_back(r);
            return this->answer;
        });
    }
    ~MessageRecorder() { platform::setMessageHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const auto& r : requests)
            all.push_back(r.text.toStdString());
        return all;
    }

    std::vector<platform::MessageRequest> requests;
    platform::MsgResult answer;

private:
    platform::MessageHandler m_previous;
};

} // namespace pictura::test
