#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/** Closes a component from inside its own (or a child's) event handler: the owner's pointer becomes
    null and the component leaves its parent at once, but it is deleted only when the message loop runs
    again, after the handler that closed it has returned. Does nothing when the pointer is null. */
template <typename ComponentType>
void removeAndDeleteLater (std::unique_ptr<ComponentType>& owner)
{
    if (owner == nullptr)
        return;

    std::shared_ptr<ComponentType> closing (std::move (owner));

    if (auto* parent = closing->getParentComponent())
        parent->removeChildComponent (closing.get());

    juce::MessageManager::callAsync ([closing] {});
}
