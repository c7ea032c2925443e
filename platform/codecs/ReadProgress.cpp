/*
 * Keeps one observer pointer and one wide-colour flag per thread. Each guard object saves the
 * value it finds and puts it back when it ends, so guards must end in reverse order of their
 * creation.
 */
#include "platform/codecs/ReadProgress.h"

namespace codecs {

namespace {

thread_local ReadObserver* t_observer = nullptr;
thread_local bool t_wideColour = false;

} // namespace

ObservedReads::ObservedReads(ReadObserver& observer) : m_previous(t_observer)
{
    t_observer = &observer;
}

ObservedReads::~ObservedReads()
{
    t_observer = m_previous;
}

bool ReadGoesOn(uint64_t done, uint64_t total)
{
    return !t_observer || t_observer->Progress(done, total);
}

WideColourReads::WideColourReads() : m_previous(t_wideColour)
{
    t_wideColour = true;
}

WideColourReads::~WideColourReads()
{
    t_wideColour = m_previous;
}

bool WideColourWanted()
{
    return t_wideColour;
}

} // namespace codecs
