/*
 * Builds a fresh application for each test and drives it through its document template, with no
 * one at the keyboard. SetUp registers the template, loads settings and installs a callback that
 * logs each prompt in asked and replies from savePath or answers. Tests fill those two before the
 * action that prompts, then open documents through the helpers.
 */
#pragma once
// An editor as the program makes it: the application base with a single-document template of
// the editor's document and view in a plain frame, and answers for every question asked.

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/Prompts.h"
#include "richtext/CWordPadApp.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/Ids.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class EditorTestFrame : public CFrameWnd
{
    DECLARE_QV_DYNCREATE(EditorTestFrame)
};

class EditorTestApp : public CWordPadApp
{
public:
    CDocTemplate* GetEditorTemplate() const override { return tmpl; }
    CSingleDocTemplate* tmpl = nullptr;
};

class EditorFixture : public testing::Test
{
protected:
    // The frame the template makes: a plain one, or the editor's own window.
    virtual const CRuntimeClass* FrameClass() const { return EditorTestFrame::GetThisClass(); }

    void SetUp() override
    {
        app = std::make_unique<EditorTestApp>();
        app->SetRegistryKey("Test Key");
        app->tmpl = new CSingleDocTemplate(0, CWordPadDoc::GetThisClass(), FrameClass(),
                                           CWordPadView::GetThisClass());
        app->AddDocTemplate(app->tmpl);
        app->LoadEditorOptions();
        app->LoadUnitAbbreviations();
        SetPromptAnswerer([this](const PromptRequest& r) {
            asked.push_back(r);
            PromptAnswer a;
            if (r.kind == PromptRequest::SaveFile || r.kind == PromptRequest::OpenFile) {
                // File prompts, open and save alike, get the same savePath each time; it isn't
                // used up, and an empty one means cancel.
                a.result = savePath.isEmpty() ? IDCANCEL : IDOK;
                a.paths = {savePath};
            } else {
                // Other prompts use up one answer each. With answers {IDYES, IDNO}, a third prompt
                // gets IDCANCEL.
                a.result = answers.empty() ? IDCANCEL : answers.front();
                if (!answers.empty())
                    answers.erase(answers.begin());
            }
            return a;
        });
    }
    void TearDown() override
    {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        for (CDocument* doc : app->tmpl->GetDocuments())
            doc->SetModifiedFlag(FALSE);
        app.reset();
        // The callback captures this, so it must be replaced before the fixture is destroyed.
        SetPromptAnswerer({});
        // Objects released with deleteLater wait for an event loop; this deletes them now, before
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CWordPadDoc* newDocument(int type)
    {
        // Set before the call because the empty path passed below carries no type.
        app->m_nNewDocType = type;
        return static_cast<CWordPadDoc*>(app->tmpl->OpenDocumentFile({}, FALSE));
    }
    CWordPadDoc* openDocument(const QString& path)
    {
        return static_cast<CWordPadDoc*>(app->tmpl->OpenDocumentFile(path, FALSE));
    }
    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        // A file that can't be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failure returns from this helper only; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<EditorTestApp> app;
    std::vector<PromptRequest> asked;
    std::vector<int> answers; // message boxes and button boxes, in order
    QString savePath;
};
