#pragma once
// The run-wide slot of an interface that code no owner reaches asks for (the transport under the
// receivers, the clock, the drawing objects' host): a higher floor or a test puts its object in
// place for a scope, through an installer it keeps while the object lives. The last object
// installed whose installer still lives answers; an installer that ends takes its object out
// wherever it stands, so installers may end in any order. The slot holds no object of its own:
// each interface answers its plain stand-in while the slot is empty. An interface whose object
// keeps something only while it answers says so with a static StopsAnswering(T&), which the slot
// calls once the object no longer answers: when another object is installed over it and when its
// installer ends while it answers.
//
// Installers begin and end on the application's thread; Get() may be asked on any (the clock and
// the transport are asked from the receivers' threads). It reads one pointer, the object
// answering, which the installers keep up to date: a reader never looks at an installer, so one
// that ends meanwhile leaves it nothing freed to read. The object itself is its owner's to keep
// alive while other threads may use it (a test's clock outlives the drivers it paces).

#include <atomic>

template <typename T> class InstalledSlot {
public:
    // The object installed last whose installer still lives; null when there is none.
    static T* Get() { return State().answering.load(std::memory_order_acquire); }

    class Installer {
    public:
        explicit Installer(T& object) : m_object(&object), m_below(State().top) {
            Slots& slot = State();
            slot.top = this;
            slot.answering.store(m_object, std::memory_order_release);
            if (m_below)
                StoppedAnswering(*m_below->m_object);
        }
        ~Installer() {
            Slots& slot = State();
            if (slot.top == this) {
                slot.top = m_below;
                slot.answering.store(m_below ? m_below->m_object : nullptr, std::memory_order_release);
                StoppedAnswering(*m_object);
                return;
            }
            for (Installer* above = slot.top; above; above = above->m_below) {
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

    // The installers, the last one on top, each linked to the one below it (the application's
    // thread alone reads and changes them), and the object answering, which any thread reads.
    // Plain pointers, so that the slot needs no tearing down at the end of the run, whatever ends
    // after it.
    struct Slots {
        Installer* top = nullptr;
        std::atomic<T*> answering{nullptr};
    };
    static Slots& State() {
        static Slots state;
        return state;
    }
};
