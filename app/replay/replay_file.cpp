/*
 * Turns a Replay into lines of text closed by a checksum, and turns such text back into a Replay
 * or throws ReplayError. One frame's input goes through for_each_member with StateWriter or
 * StateReader, so both directions visit the members in one order and agree on the byte count. On
 * reading, Parser holds the current line and its words, read_line stores one line at a time in the
 * Replay, and read_replay_text then checks the checksum and the parts that must be present. The
 * file functions put a size limit and a temporary file around the text functions.
 */
#include "replay/replay_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace ls {

// A tripwire for a member that for_each_member does not list yet: list it there, then set the size.
static_assert(sizeof(InputState) == 52, "a member added to InputState goes into for_each_member");

namespace {

constexpr const char* kMagic = "LSREPLAY";
/// Largest file the reader takes: the longest mission at full frame rate. [bytes]
constexpr size_t kMaxFileBytes = 64u << 20;

uint64_t fnv1a(const std::string& s, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(s[i])) * 1099511628211ull;
    return h;
}

// Floats go out as hexadecimal, so they come back bit for bit.
std::string hexf(double v) {
    // A float widens to double without loss, so one function serves both types. 0.5 comes out as
    // 0x1p-1, which strtod in Parser::real reads back.
    return fmt::format("{:a}", v);
}

/// Appends each member of the state as little-endian bytes: bools one byte, the rest four.
struct StateWriter {
    std::string bytes;
    void operator()(bool b) { bytes += char(b ? 1 : 0); }
    void operator()(int v) { word(uint32_t(v)); }
    void operator()(InputKind k) { word(uint32_t(k)); }
    void operator()(float v) {
        uint32_t bits;
        // The bit pattern is copied, not the value converted: 1.0f is 0x3f800000 and goes out as
        // the bytes 00 00 80 3f.
        std::memcpy(&bits, &v, 4);
        word(bits);
    }
    void operator()(const glm::vec2& v) { (*this)(v.x), (*this)(v.y); }
    // Without this overload an array would decay to a pointer and be written as a single bool.
    template <class T, size_t N>
    void operator()(const T (&a)[N]) {
        for (const T& x : a) (*this)(x);
    }
    void word(uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes += char((w >> (8 * i)) & 0xff);
    }
};

std::string state_bytes(const InputState& s) {
    StateWriter w;
    for_each_member(s, w);
    return w.bytes;
}

/// Bytes of one frame's input in the file.
size_t state_size() {
    // Measured once on a default state. Each overload of StateWriter writes a fixed number of
    // bytes whatever the value, so the result holds for every InputState; padding between members
    // is not counted.
    static const size_t n = state_bytes(InputState{}).size();
    return n;
}

std::string state_hex(const InputState& s) {
    std::string out;
    for (unsigned char b : state_bytes(s)) out += fmt::format("{:02x}", b);
    return out;
}

// Inputs are compared by their written bytes, so two frames merge only if the file could not tell
// their inputs apart: 0.0 and -0.0 in a float member stay separate.
bool same_frame(const ReplayFrame& a, const ReplayFrame& b) {
    return a.dt == b.dt && a.reachability == b.reachability &&
           state_bytes(a.input) == state_bytes(b.input);
}

/// Reads the members back in the writer's order; a bad value names what it is.
struct StateReader {
    const std::string& bytes;
    size_t at = 0;
    // Recorded rather than thrown, because the line number is known only to Parser;
    // Parser::state() raises it after the last member. With several bad members the last one is
    // named.
    const char* bad = nullptr;
    void operator()(bool& b) {
        unsigned char c = take();
        if (c > 1) bad = "an input state whose switches are neither on nor off";
        b = c == 1;
    }
    void operator()(int& v) { v = int(word()); }
    void operator()(InputKind& k) {
        uint32_t w = word();
        if (w != uint32_t(InputKind::KeyboardMouse) && w != uint32_t(InputKind::Controller))
            bad = "an input state with an unknown kind of device";
        // The number was compared with the known kinds before this cast; a state with an unknown
        // one is thrown away when state() fails.
        k = InputKind(w);
    }
    void operator()(float& v) {
        uint32_t bits = word();
        std::memcpy(&v, &bits, 4);
        if (!std::isfinite(v)) bad = "an input state with a number that is not finite";
    }
    void operator()(glm::vec2& v) { (*this)(v.x), (*this)(v.y); }
    template <class T, size_t N>
    void operator()(T (&a)[N]) {
        for (T& x : a) (*this)(x);
    }
    // There is no bounds check here: the string must be exactly state_size() long, which state()
    // ensures before it builds the reader.
    unsigned char take() { return static_cast<unsigned char>(bytes[at++]); }
    uint32_t word() {
        uint32_t w = 0;
        // The lowest byte comes first: 2e 01 00 00 gives 0x12e, or 302. The cast comes before the
        // shift because a high byte moved 24 places would not fit a signed int.
        for (int i = 0; i < 4; ++i) w |= uint32_t(take()) << (8 * i);
        return w;
    }
};

/// Reads one file line by line, each word checked, each failure naming the file and line.
class Parser {
  public:
    // The text is held by reference and must outlive the parser; the label is copied.
    Parser(const std::string& text, const std::string& label) : text_(text), label_(label) {}

    bool next() {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        // The last line needs its newline too, so a file cut off in the middle of a number is
        // refused rather than read as a shorter number.
        if (end == std::string::npos) fail("the last line has no end (the file is cut short)");
        if (end - pos_ > Replay::kMaxLine)
            fail(fmt::format("a line longer than {} characters", Replay::kMaxLine));
        start_ = pos_;
        line_ = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++number_;
        words_.clear();
        std::istringstream in(line_);
        for (std::string w; in >> w;) words_.push_back(w);
        // With empty lines refused, words_[0] exists after each successful next(); the messages in
        // word(), expect_count() and rest() rely on that.
        if (words_.empty()) fail("an empty line");
        return true;
    }
    // The reference points into the current line's words and goes stale at the following next().
    const std::string& word(size_t i) const {
        if (i >= words_.size()) fail(fmt::format("'{}' needs more values", words_[0]));
        return words_[i];
    }
    size_t count() const { return words_.size(); }
    // The count includes the keyword, while the message leaves it out: expect_count(5) on a frame
    // line reports that it takes 4 values.
    void expect_count(size_t n) const {
        if (words_.size() != n)
            fail(fmt::format("'{}' takes {} values, not {}", words_[0], n - 1, words_.size() - 1));
    }
    /// The line's text after its first `n` words (a path may hold spaces).
    std::string rest(size_t n) const {
        // Read again from the whole line because words_ has lost the spacing. Blanks in front of
        // the remainder are dropped, those inside it are kept.
        std::istringstream in(line_);
        std::string w;
        for (size_t i = 0; i < n; ++i) in >> w;
        std::string r;
        std::getline(in >> std::ws, r);
        if (r.empty()) fail(fmt::format("'{}' needs a path", words_[0]));
        return r;
    }
    long integer(size_t i, long lo, long hi) const {
        const std::string& w = word(i);
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // make a good number fail. The test on *end refuses leftovers, as in "12x".
        errno = 0;
        long v = std::strtol(w.c_str(), &end, 10);
        if (errno || *end || end == w.c_str() || v < lo || v > hi)
            fail(fmt::format("'{}' is not a whole number from {} to {}", w, lo, hi));
        return v;
    }
    uint64_t unsigned_integer(size_t i) const {
        const std::string& w = word(i);
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(w.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps, so "-1" would become the largest 64-bit value
        // without the check on the first character.
        if (errno || *end || end == w.c_str() || w[0] == '-')
            fail(fmt::format("'{}' is not a whole number of 0 or more", w));
        return v;
    }
    double real(size_t i) const {
        const std::string& w = word(i);
        char* end = nullptr;
        // This takes decimal and the hexadecimal form hexf writes. A value too large for a double
        // comes back as infinity and is refused with the others that are not finite.
        double v = std::strtod(w.c_str(), &end);
        if (*end || end == w.c_str() || !std::isfinite(v))
            fail(fmt::format("'{}' is not a finite number", w));
        return v;
    }
    InputState state(size_t i) const {
        const std::string& w = word(i);
        // The length is settled first, so the index 2 * b + 1 below stays inside the word and
        // StateReader finds all its bytes.
        if (w.size() != state_size() * 2)
            fail(
                fmt::format("an input state of {} hex digits, not {}", state_size() * 2, w.size()));
        std::string bytes(state_size(), '\0');
        for (size_t b = 0; b < bytes.size(); ++b) {
            int hi = digit(w[2 * b]), lo = digit(w[2 * b + 1]);
            if (hi < 0 || lo < 0) fail("an input state that is not hexadecimal");
            bytes[b] = static_cast<char>(hi * 16 + lo);
        }
        InputState s;
        StateReader r{bytes};
        for_each_member(s, r);
        if (r.bad) fail(r.bad);
        return s;
    }
    size_t line_start() const { return start_; }
    [[noreturn]] void fail(const std::string& what) const {
        throw ReplayError(fmt::format("{}:{}: {}", label_, number_, what));
    }

  private:
    // Lower case only, as state_hex writes it; -1 marks any other character.
    static int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    const std::string& text_;
    std::string label_;
    size_t pos_ = 0, start_ = 0;
    int number_ = 0;
    std::string line_;
    std::vector<std::string> words_;
};

void read_header(Parser& p, Replay& r) {
    // An empty text makes next() return false, and the test stops there before word(0) is asked
    // for.
    if (!p.next() || p.word(0) != kMagic) p.fail("not a replay file (no LSREPLAY header)");
    p.expect_count(3);
    long format = p.integer(1, 0, 1000000);
    // Compared before any other line is read, so a recording in another format is reported as such
    // and not as an unknown line further down.
    if (format != Replay::kFormat)
        p.fail(fmt::format("replay format {}, this game reads format {} (recorded by {} game)",
                           format, Replay::kFormat,
                           format < Replay::kFormat ? "an older" : "a newer"));
    r.game_version = p.word(2);
}

void read_frame(Parser& p, Replay& r) {
    p.expect_count(5);
    long repeat = p.integer(1, 1, Replay::kMaxFrames);
    // Checked before the frames are inserted, since one short line can ask for many: 215990 frames
    // followed by a repeat of 20 would make 216010, above the limit of 216000.
    if (long(r.frames.size()) + repeat > Replay::kMaxFrames)
        p.fail(fmt::format("more than {} frames", Replay::kMaxFrames));
    ReplayFrame f;
    f.dt = float(p.real(2));
    if (f.dt < 0 || f.dt > 1) p.fail("a frame delta outside 0 to 1 s");
    f.reachability = int(p.integer(3, 0, 2));
    f.input = p.state(4);
    r.frames.insert(r.frames.end(), size_t(repeat), f);
}

template <class T>
void push_bounded(Parser& p, std::vector<T>& v, T item, size_t limit, const char* what) {
    // Tested before the push, so the list can reach the limit but not pass it: 4096 saved keys are
    // taken, the next is refused.
    if (v.size() >= limit) p.fail(fmt::format("more than {} {}", limit, what));
    v.push_back(std::move(item));
}

/// One line after the header; false at the `end` line.
bool read_line(Parser& p, Replay& r, long& input_size) {
    const std::string& kind = p.word(0);
    // The checksum on this line is left to read_replay_text, which still has it as the parser's
    // current line.
    if (kind == "end") return false;
    if (kind == "level") {
        p.expect_count(4);
        r.mode = int(p.integer(1, 1, 1000));
        r.level = int(p.integer(2, 1, 1000));
        r.level_hash = p.word(3);
    } else if (kind == "seed") {
        p.expect_count(2);
        r.seed = p.unsigned_integer(1);
    } else if (kind == "input") {
        p.expect_count(2);
        input_size = p.integer(1, 1, 4096);
        // A state of another size means the members of InputState differ from the recording's, and
        // its bytes would land in the wrong ones.
        if (input_size != long(state_size()))
            p.fail(fmt::format("recorded with {} bytes of input a frame, this game has {}",
                               input_size, state_size()));
    } else if (kind == "clock") {
        p.expect_count(6);
        r.time = p.real(1), r.real_time = p.real(2);
        r.frame_count = p.integer(3, 0, 1L << 40);
        r.time_scale = float(p.real(4));
        r.physics_backlog = p.real(5);
    } else if (kind == "random") {
        r.random_state = p.rest(1);
    } else if (kind == "ads") {
        p.expect_count(5);
        r.ads.fill = p.integer(1, 0, 1) == 1;
        r.ads.latency = float(p.real(2));
        r.ads.outcome = AdOutcome(p.integer(3, 0, 2));
        r.ads.show_seconds = float(p.real(4));
    } else if (kind == "pref") {
        p.expect_count(4);
        ReplayPref pref{p.word(1), p.word(2) == "int", 0, 0};
        if (pref.is_int)
            pref.int_value = p.integer(3, INT64_MIN, INT64_MAX);
        else if (p.word(2) == "float")
            pref.float_value = float(p.real(3));
        else
            p.fail("a saved key that is neither int nor float");
        push_bounded(p, r.prefs, std::move(pref), Replay::kMaxPrefs, "saved keys");
    } else if (kind == "frame") {
        // The size starts at -1 in read_replay_text and turns positive only through an accepted
        // 'input' line.
        if (input_size < 0) p.fail("a frame before the 'input' line");
        read_frame(p, r);
    } else if (kind == "outcome") {
        p.expect_count(2);
        r.outcome = p.word(1);
        if (r.outcome != "won" && r.outcome != "failed")
            p.fail("an outcome other than won or failed");
    } else if (kind == "shot") {
        ReplayShot s{p.integer(1, 0, Replay::kMaxFrames), p.rest(2)};
        push_bounded(p, r.shots, std::move(s), Replay::kMaxShots, "shots");
    } else if (kind == "body") {
        // The path comes last on the line because it may hold spaces; words 1 to 3 are the
        // coordinates.
        ReplayBody b{p.rest(4), glm::vec3(float(p.real(1)), float(p.real(2)), float(p.real(3)))};
        push_bounded(p, r.bodies, std::move(b), Replay::kMaxBodies, "bodies");
    } else {
        p.fail(fmt::format("unknown line '{}'", kind));
    }
    return true;
}

}  // namespace

// The 'input' line has to stay ahead of the frames, as read_line refuses a frame before it.
std::string write_replay_text(const Replay& r) {
    std::string out = fmt::format("{} {} {}\n", kMagic, Replay::kFormat, r.game_version);
    out += fmt::format("level {} {} {}\nseed {}\ninput {}\n", r.mode, r.level, r.level_hash, r.seed,
                       state_size());
    out += fmt::format("clock {} {} {} {} {}\n", hexf(r.time), hexf(r.real_time), r.frame_count,
                       hexf(r.time_scale), hexf(r.physics_backlog));
    out += "random " + r.random_state + "\n";
    out += fmt::format("ads {} {} {} {}\n", r.ads.fill ? 1 : 0, hexf(r.ads.latency),
                       int(r.ads.outcome), hexf(r.ads.show_seconds));
    for (const ReplayPref& p : r.prefs)
        out += p.is_int ? fmt::format("pref {} int {}\n", p.key, p.int_value)
                        : fmt::format("pref {} float {}\n", p.key, hexf(p.float_value));
    for (size_t i = 0; i < r.frames.size();) {
        // j runs to the first frame that differs. For frames A A A B the first pass writes "frame
        // 3" and moves i to 3, the second writes "frame 1"; read_frame expands them again.
        size_t j = i + 1;
        while (j < r.frames.size() && same_frame(r.frames[i], r.frames[j])) ++j;
        const ReplayFrame& f = r.frames[i];
        out += fmt::format("frame {} {} {} {}\n", j - i, hexf(f.dt), f.reachability,
                           state_hex(f.input));
        i = j;
    }
    // A replay without an outcome can be written, but read_replay_text refuses its text.
    if (!r.outcome.empty()) out += "outcome " + r.outcome + "\n";
    for (const ReplayShot& s : r.shots) out += fmt::format("shot {} {}\n", s.frame, s.hit);
    for (const ReplayBody& b : r.bodies)
        out += fmt::format("body {} {} {} {}\n", hexf(b.position.x), hexf(b.position.y),
                           hexf(b.position.z), b.path);
    // The sum is computed before this line is appended, so it covers the bytes up to the word
    // "end".
    out += fmt::format("end {:016x}\n", fnv1a(out, out.size()));
    return out;
}

Replay read_replay_text(const std::string& text, const std::string& label) {
    Parser p(text, label);
    Replay r;
    read_header(p, r);
    long input_size = -1;
    bool ended = false;
    while (!ended && p.next()) ended = !read_line(p, r, input_size);
    if (!ended) p.fail("the file ends before its 'end' line (it is cut short)");
    p.expect_count(2);
    // line_start() is the offset of the 'end' line, which gives the same range of bytes the writer
    // summed. This comes after the lines were parsed, so a damaged line that no longer parses is
    // reported by its own error first.
    std::string want = fmt::format("{:016x}", fnv1a(text, p.line_start()));
    if (p.word(1) != want)
        p.fail("the checksum does not match the content (the file was changed or damaged)");
    if (p.next()) p.fail("text after the 'end' line");
    // A word is never empty, so an empty hash can only mean that the line was missing.
    if (r.level_hash.empty()) p.fail("no 'level' line");
    if (r.random_state.empty()) p.fail("no 'random' line");
    if (r.frames.empty()) p.fail("no frames");
    if (r.outcome.empty()) p.fail("no outcome");
    return r;
}

Replay read_replay_file(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw ReplayError(path + ": cannot read it (" + ec.message() + ")");
    // Refused before the string below is allocated at the file's size.
    if (size > kMaxFileBytes)
        throw ReplayError(fmt::format("{}: {} bytes, more than a replay can hold ({})", path, size,
                                      kMaxFileBytes));
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(size), '\0');
    if (!in || !in.read(text.data(), std::streamsize(size)))
        throw ReplayError(path + ": cannot read it");
    return read_replay_text(text, path);
}

bool write_replay_file(const std::string& path, const Replay& r) {
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename. Until then only the temporary file
        // is touched, so a failed flush leaves an existing replay at the path as it was.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << write_replay_text(r);
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

}  // namespace ls
