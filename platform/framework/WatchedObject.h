#pragma once
// A guarded pointer to an object of class T that takes the object for a T only while it still is
// one. An object is destroyed from its own class down to QObject, and while its bases' destructors
// run it still sends events (to event filters, to the application's filters), which code holding
// a plain typed guarded pointer compares with: the typed pointer would be a cast to a class the
// object has already left. Here the object is kept as a QObject, compared as one, and given out as
// a T through its meta-object, which names no more than what is left of it.

#include <QObject>
#include <QPointer>

template <class T> class CWatchedObject {
public:
    CWatchedObject() = default;
    CWatchedObject(T* object) : m_object(object) {}
    CWatchedObject& operator=(T* object) {
        m_object = object;
        return *this;
    }

    // The object while it is a T; null once it is gone or on its way out.
    T* get() const { return qobject_cast<T*>(m_object.data()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Whether the object is the one held, whatever is left of either.
    bool Is(const QObject* other) const { return other && other == m_object.data(); }
    friend bool operator==(const QObject* other, const CWatchedObject& held) { return held.Is(other); }
    friend bool operator==(const CWatchedObject& held, const QObject* other) { return held.Is(other); }
    friend bool operator!=(const QObject* other, const CWatchedObject& held) { return !held.Is(other); }
    friend bool operator!=(const CWatchedObject& held, const QObject* other) { return !held.Is(other); }

private:
    QPointer<QObject> m_object;
};
