#pragma once

// Keeping the elements of a list that a test accepts, the one filter the
// record builders and the views share.

namespace fw {

// The elements of the list, in their order, that `keep` accepts.
template <typename List, typename Keep>
List elementsWhere(const List& list, Keep&& keep)
{
    List kept;
    for (const auto& element : list) {
        if (keep(element))
            kept.push_back(element);
    }
    return kept;
}

} // namespace fw
