#pragma once

#include "common/conversion_error.h"

#include <optional>

namespace drillpath::testing {

/// The ConversionError that `act` throws, or nothing when it succeeds.
template <typename Act> std::optional<ConversionError> failure_of(Act act) {
    try {
        act();
    } catch (const ConversionError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace drillpath::testing
