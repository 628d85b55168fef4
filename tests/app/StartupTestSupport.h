#pragma once
// An application with a small activity template, and the helpers the start-up tests share.

#include "app/ZephkoraApp.h"
#include "document/ZephkoraDoc.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/SingleInstance.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MessageBox.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "ui/ChildFrame.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

class TestApp : public CZephkoraApp {
public:
    std::unique_ptr<CDocTemplate> MakeActivityTemplate(const CDocHosts&) override {
        return CMultiDocTemplate::Make<TestDoc, CChildFrame, RecordingView>(187, "\n\n\n\n.zkf");
    }
};

// Runs a command as its ribbon button does: brought up to date first, and only when enabled.
inline void Trigger(UINT id) {
    QAction* action = CCommandRouter::Instance().Action(id);
    CCommandRouter::Instance().UpdateAction(id);
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

// The activity whose window is active, if any.
inline CZephkoraDoc* ActiveActivity(CZephkoraApp& app) {
    return dynamic_cast<CZephkoraDoc*>(app.GetActiveDocument());
}

// The texts of the log's lines, without their times.
inline QStringList LogTexts(const QString& path) {
    QStringList texts;
    for (const QString& line : QString::fromUtf8(ReadFileBytes(path)).split("\r\n", Qt::SkipEmptyParts))
        texts << line.section(']', 1);
    return texts;
}

// Each test listens under its own name and answers message boxes from a queue (IDOK when empty),
// writing down the texts asked.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingleInstance::SetServerNameOverride(
            QStringLiteral("zkapptest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_counter));
        SetMessageBoxHandler([this](const QString& text, UINT type) {
            asked << text;
            types << type;
            return answers.isEmpty() ? IDOK : answers.takeFirst();
        });
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        CSingleInstance::SetServerNameOverride(QString());
    }

    QStringList asked;
    QList<UINT> types;
    QList<int> answers;
    static inline int s_counter = 0;
};
