/*
 * Builds the two messages the program shows, each a caption and a text.
 */
#include "message.h"

#include "layout.h"

namespace lagrange::app {

Message NoPointsMessage() {
    return {"Error", "Set Points by Mouse!"};
}

Message ErrorReport(const FloatingPointError& error) {
    return {std::string(kApplicationTitle), std::string(error.what()) + "."};
}

}  // namespace lagrange::app
