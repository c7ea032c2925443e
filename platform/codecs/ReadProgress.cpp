#include "platform/codecs/ReadProgress.h"

namespace codecs {

namespace {

thread_local ReadObserver* t_observer = nullptr;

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

} // namespace codecs
