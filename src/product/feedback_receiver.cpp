/*
 * Holds the registered receiver without owning it, so it must be unregistered before it is
 * destroyed.
 */
#include "feedback_receiver.h"

namespace fw {
namespace {

FeedbackReceiver* g_current = nullptr;

} // namespace

FeedbackReceiver* FeedbackReceiver::current()
{
    return g_current;
}

void FeedbackReceiver::setCurrent(FeedbackReceiver* receiver)
{
    g_current = receiver;
}

} // namespace fw
