// Fuzzes chart reading. Any bytes, as a chart file or as the JSON inside one, give a chart or a
// message, never a crash. On the raw bytes the JSON reader must agree with nlohmann's parser on
// what is JSON, and its typed readers with its own Skip.
#include "gameplay/chart_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/text/codec.h"
#include "platform/text/json_reader.h"

namespace {

using keyrain::platform::JsonFault;
using keyrain::platform::JsonReader;
using keyrain::platform::JsonType;

// Walks any document through the typed readers, the way callers do.
bool Walk(JsonReader& r) {
    switch (r.Peek()) {
        case JsonType::Object: {
            r.BeginObject();
            std::string_view key;
            while (r.NextMember(key))
                if (!Walk(r)) return false;
            return r.EndObject();
        }
        case JsonType::Array:
            r.BeginArray();
            while (r.NextElement())
                if (!Walk(r)) return false;
            return r.EndArray();
        case JsonType::String: {
            std::string s;
            return r.ReadString(s);
        }
        case JsonType::Number: {
            double d = 0;
            return r.ReadDouble(d);
        }
        case JsonType::Bool: {
            bool b = false;
            return r.ReadBool(b);
        }
        case JsonType::Null:
            return r.ReadNull();
        case JsonType::None:
            break;
    }
    return r.Skip();
}

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as the chart file, and as the JSON inside one.
    (void)keyrain::ParseChart(bytes);
    const auto chart = keyrain::ParseChart(keyrain::platform::EncodeBase64(bytes));

    JsonReader skipped(bytes);
    const bool json = skipped.Skip();
    Check(json == skipped.done());
    if (chart) Check(json);

    // Reading values checks the text exactly as skipping them does; only what a value holds
    // (a number past a double's range) can fail the one and not the other.
    JsonReader walked(bytes);
    const bool read = Walk(walked);
    if (read) {
        Check(json && walked.done());
    } else if (walked.fault() == JsonFault::Syntax) {
        Check(!json && walked.error() == skipped.error());
    } else {
        Check(walked.fault() == JsonFault::Shape);
    }

    // The same verdict as an independent parser, but for nesting the reader does not go to,
    // NUL bytes (which that parser takes as the end of the text) and numbers past a double's
    // range (which it refuses).
    if (skipped.error().find("nesting deeper than") == std::string::npos &&
        bytes.find('\0') == std::string_view::npos)
        Check(json == nlohmann::json::accept(bytes) || (json && !read));
    return 0;
}
