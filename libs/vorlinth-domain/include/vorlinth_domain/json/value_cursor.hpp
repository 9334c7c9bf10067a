#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"

namespace vorlinth_domain::json {

// Reads an already parsed nlohmann value. Its objects hold each key once,
// sorted by bytes, so keys are visited in that order; errors have no place.
class ValueCursor final : public Cursor {
public:
    explicit ValueCursor(const nlohmann::json& root);

    bool reads_text() const override { return false; }
    Result<ValueKind> peek() override;
    Result<void> read_null() override;
    Result<bool> read_bool() override;
    Result<Number> read_number() override;
    Result<void> read_string(std::string& out) override;
    Result<void> begin_object() override;
    Result<bool> next_key(std::string_view& key) override;
    Result<void> begin_array() override;
    Result<bool> next_element() override;
    Result<void> skip_value() override;
    std::optional<std::size_t> peek_size() const override;
    Result<void> end_object_here() override;
    Position position() const override { return {}; }

private:
    struct Frame {
        nlohmann::json::const_iterator it;
        nlohmann::json::const_iterator end;
        bool started = false;
    };
    Result<const nlohmann::json*> take();

    const nlohmann::json* next_;
    std::vector<Frame> stack_;
};

}  // namespace vorlinth_domain::json
