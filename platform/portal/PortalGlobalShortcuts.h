#pragma once
// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), for
// desktops where a program cannot grab keys itself: one session per client, a set of shortcuts
// bound with the keys the program would like (the desktop may give others, or none, and says
// which), and a signal each time the desktop sees one pressed. User-interface thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QDBusMessage;

namespace portal {

struct Shortcut
{
    QString id;
    QString description;      // shown by the desktop in its shortcut settings
    QString preferredTrigger; // "CTRL+SHIFT+j": the modifiers CTRL, ALT, SHIFT, LOGO and a key name
};

class GlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    // Whether the desktop's portal answers for the interface (its version is read).
    static bool Offered(int timeoutMs = 5000);
    // The same question without waiting: the answer comes to the function from the event loop,
    // false when the desktop says no or has not answered within the time. Nothing comes once
    // the context is gone.
    static void AskOffered(QObject* context, std::function<void(bool)> answer, int timeoutMs = 5000);

    explicit GlobalShortcuts(QObject* parent = nullptr);
    ~GlobalShortcuts() override; // closes the session

    // Binds the set in place of the one bound before, opening the session first when there is
    // none; false, with the reason, when the desktop refused or did not answer. The desktop may
    // ask the user, so this can take long; the caller's events go on meanwhile.
    bool Bind(const std::vector<Shortcut>& shortcuts, QString* why = nullptr);
    // Reads again what the desktop holds for the session (the user may have changed it).
    bool List(QString* why = nullptr);
    // The key the desktop gave the shortcut, in its own words; empty when it gave none.
    QString Trigger(const QString& id) const;
    bool HasSession() const { return !m_session.isEmpty(); }

signals:
    void activated(const QString& id);
    // The desktop changed the keys (its user did, in its settings); Trigger has the new ones.
    void triggersChanged();

private slots:
    void OnActivated(const QDBusMessage& message);
    void OnShortcutsChanged(const QDBusMessage& message);

private:
    bool OpenSession(QString* why);
    void TakeTriggers(const QVariantMap& results);

    QString m_session;
    std::map<QString, QString> m_triggers;
};

} // namespace portal
