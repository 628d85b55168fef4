#pragma once
// The program's browser: the interface every window that shows web pages uses (the web window,
// and the side panes), with two implementations: a plain one on QTextBrowser (pages fetched by our
// own client, no scripts; used by tests and where no web engine is linked) and the full web engine
// that the program installs at start (app/webengine/). Only http and https navigations are
// followed; each one is offered to beforeNavigate first, which may cancel it.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

class CExplorer1 {
public:
    virtual ~CExplorer1() = default;

    virtual QWidget* Widget() = 0;
    // Opens an address (http or https; anything else is refused).
    virtual void Navigate(const QString& url) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    // Shows a page of our own (the program's texts, never a remote page).
    virtual void ShowText(const QString& html) = 0;
    virtual QString CurrentUrl() const = 0;
    virtual bool IsLoading() const = 0;
    // True when GoBack has a page to return to.
    virtual bool CanGoBack() const { return false; }

    // Asked before any navigation, a link's or the program's own; false cancels it.
    std::function<bool(const QString& url)> beforeNavigate;
    // After a page finished loading (ok false: it could not be shown).
    std::function<void(bool ok)> loadFinished;

    // A new browser inside the parent: the installed kind, else the plain one.
    static std::unique_ptr<CExplorer1> Create(QWidget* parent);
    using Factory = std::function<std::unique_ptr<CExplorer1>(QWidget* parent)>;
    // Installed by the program when it links the web engine; an empty factory restores the plain one.
    static void SetFactory(Factory factory);
    static std::unique_ptr<CExplorer1> CreateTextExplorer(QWidget* parent);
};
