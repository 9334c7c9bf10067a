/*
 * Each alternative of the variant in value_ needs a matching overload in Visitor, or the build
 * stops at std::visit. Storage passes on the wrapped error's text unchanged, while the others say
 * first which step failed.
 */
#include "vorlinth_triggers/triggers_error.hpp"

namespace vorlinth_triggers {

std::string TriggersError::message() const {
    struct Visitor {
        std::string operator()(const Unreadable& e) const {
            return "triggers.json could not be read: " + e.error.message();
        }
        std::string operator()(const Storage& e) const { return e.error.message(); }
        std::string operator()(const Encode& e) const {
            return "the trigger rules could not be written: " + e.error.message();
        }
        std::string operator()(const HistoryEncode& e) const {
            return "the trigger history could not be written: " + e.error.message();
        }
    };
    return std::visit(Visitor{}, value_);
}

}  // namespace vorlinth_triggers
