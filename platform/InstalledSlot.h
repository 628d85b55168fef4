#pragma once
// The run-wide slot of an interface that code no owner reaches asks for (a host asked from deep
// inside the walls, the transport under the receivers, the clock): a higher floor or a test puts
// its object in place for a scope, through an installer it keeps while the object lives. The last
// object installed whose installer still lives answers; an installer that ends takes its object
// out wherever it stands, so installers may end in any order. The slot holds no object of its own:
// each interface answers its plain stand-in while the slot is empty. An interface whose object keeps
// something only while it answers says so with a static StopsAnswering(T&), which the slot calls
// when another object is installed over it and when its installer ends while it answers.
//
// The slot is one pointer a kind: changed on the application's thread, read on any (the clock
// and the transport are asked from the receivers' threads).

#include <atomic>

template <typename T> class InstalledSlot {
public:
    // The object installed last whose installer still lives; null when there is none.
    static T* Get() {
        const Installer* top = Top().load(std::memory_order_acquire);
        return top ? top->m_object : nullptr;
    }

    class Installer {
    public:
        explicit Installer(T& object) : m_object(&object), m_below(Top().load()) {
            if (m_below)
                StoppedAnswering(*m_below->m_object);
            Top().store(this, std::memory_order_release);
        }
        ~Installer() {
            Installer* top = Top().load();
            if (top == this) {
                StoppedAnswering(*m_object);
                Top().store(m_below, std::memory_order_release);
                return;
            }
            for (Installer* above = top; above; above = above->m_below) {
                if (above->m_below == this) {
                    above->m_below = m_below;
                    return;
                }
            }
        }
        Installer(const Installer&) = delete;
        Installer& operator=(const Installer&) = delete;

    private:
        friend class InstalledSlot;
        T* m_object;
        Installer* m_below;
    };

private:
    static void StoppedAnswering(T& object) {
        if constexpr (requires { T::StopsAnswering(object); })
            T::StopsAnswering(object);
    }

    // The installer installed last: a plain pointer, so that the slot needs no tearing down at the
    // end of the run, whatever ends after it.
    static std::atomic<Installer*>& Top() {
        static std::atomic<Installer*> top{nullptr};
        return top;
    }
};
