#pragma once
// Reading JSON that may be hostile: nesting is bounded (everything that later walks the document, copies
// it or writes it out recurses, and a deep enough file would overflow the stack), and an error names
// where it sits: the path of scene objects ("streets/street_03") and the field, as far as they were read.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

// Deeper than any scene, template or baked file the game writes, shallow enough for every recursive walk.
inline constexpr int kMaxJsonDepth = 256;

struct JsonReadError {
    std::string objectPath;  // names of the scene objects around the error ("a/b"), or JSON keys
    std::string field;       // the innermost key, when there is one
    std::string what;
};

namespace detail {

// Follows where the parser is: the key or index of every open object and array, and scene object names.
class JsonPath {
public:
    void Open(bool array);
    void Close() { m_frames.pop_back(); }
    void Key(const std::string& key);
    void Value(const std::string* text);  // after each value; a string value may be an object's name
    int Depth() const { return static_cast<int>(m_frames.size()); }
    JsonReadError Error(std::string what) const;

private:
    struct Frame {
        bool array = false;
        int index = -1;
        std::string key;   // objects: the key being read
        std::string name;  // objects: their "name", once read
        std::string type;  // objects: their "type" (a component), once read
    };
    std::vector<Frame> m_frames;
};

template <typename J>
class BoundedSax {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    explicit BoundedSax(J& out) : m_dom(out, /*allow_exceptions=*/false) {}

    bool null() { return Value(m_dom.null()); }
    bool boolean(bool v) { return Value(m_dom.boolean(v)); }
    bool number_integer(number_integer_t v) { return Value(m_dom.number_integer(v)); }
    bool number_unsigned(number_unsigned_t v) { return Value(m_dom.number_unsigned(v)); }
    bool number_float(number_float_t v, const string_t& s) { return Value(m_dom.number_float(v, s)); }
    bool string(string_t& v) {
        m_path.Value(&v);
        return m_dom.string(v);
    }
    bool binary(binary_t& v) { return Value(m_dom.binary(v)); }
    bool start_object(std::size_t n) { return Open(false) && m_dom.start_object(n); }
    bool key(string_t& k) {
        m_path.Key(k);
        return m_dom.key(k);
    }
    bool end_object() {
        m_path.Close();
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return Open(true) && m_dom.start_array(n); }
    bool end_array() {
        m_path.Close();
        return m_dom.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // A number too big for any field (1e400) is the one error the parser reports as out of range.
        if (e.id == 406)
            m_error = m_path.Error("number too big for its field (" + token + ")");
        else
            m_error = m_path.Error("malformed JSON at byte " + std::to_string(position) + ": " + e.what());
        return false;
    }

    const JsonReadError& Error() const { return m_error; }

private:
    bool Value(bool ok) {
        m_path.Value(nullptr);
        return ok;
    }
    bool Open(bool array) {
        if (m_path.Depth() >= kMaxJsonDepth) {
            m_error =
                m_path.Error("nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)");
            return false;
        }
        m_path.Open(array);
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<J> m_dom;
    JsonPath m_path;
    JsonReadError m_error;
};

}  // namespace detail

// Parses `text` into `out`; false with `error` filled when it is not JSON, is nested too deeply or holds a
// number no field can take.
template <typename J>
bool ReadJson(std::string_view text, J& out, JsonReadError& error) {
    detail::BoundedSax<J> sax(out);
    const bool ok = J::sax_parse(text.begin(), text.end(), &sax);
    if (!ok) {
        error = sax.Error();
        out = J();
    }
    return ok;
}

}  // namespace vb
