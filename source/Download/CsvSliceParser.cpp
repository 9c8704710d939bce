#include "Download/CsvSliceParser.h"

#include "Common/Calendar/OleDate.h"
#include "Common/Files/WinFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ortivel {
namespace {

/// A double holds every integer of so many digits exactly.
constexpr int kExactDigits = std::numeric_limits<double>::digits10;
constexpr int kRadix = 10;

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The text without the leading blanks and the '+' that from_chars refuses.
std::string_view fromFirstSignificant(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

/// The integer with which the text begins: 0 when there is none, nothing when it does not fit.
std::optional<int> parseLeadingInteger(std::string_view text)
{
    text = fromFirstSignificant(text);
    int value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}

/// "dd.mm.yyyy hh:mi:ss", read by position.
std::optional<double> parseBaseTime(std::string_view text)
{
    const auto at = [text](std::size_t position) {
        constexpr int kInvalid = -1;
        return parseLeadingInteger(text.substr(std::min(position, text.size()))).value_or(kInvalid);
    };
    return systemTimeToVariantTime(
        {.year = at(6), .month = at(3), .day = at(0), .hour = at(11), .minute = at(14), .second = at(17)});
}

/// The fields of one line after another. It looks at nearly every byte only once.
class LineReader
{
public:
    /// No later field is ever read.
    static constexpr std::size_t kKeptFields = 16;

    explicit LineReader(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

    /// Moves to the next line that is not empty; false when there is none.
    bool advance()
    {
        next_ = std::find_if_not(next_, end_, isLineEnd);
        if (next_ == end_)
            return false;

        const char* position = next_;
        std::size_t count = 0;
        for (;; ++position) {
            position = scanField(position, fields_[std::min(count++, kKeptFields)]);
            if (position == end_ || *position != kSeparator)
                break;
        }
        next_ = position;
        count_ = count;
        return true;
    }

    std::size_t count() const { return count_; }
    std::string_view text(std::size_t field) const { return fields_[field].text; }

    /// NaN when the field is no number, which spoils whatever is computed from it.
    double number(std::size_t field) const
    {
        const double plain = fields_[field].plainInteger;
        return std::isnan(plain) ? parseCsvDouble(text(field)).value_or(kNoNumber) : plain;
    }

private:
    static constexpr char kSeparator = ';';

    struct Field
    {
        std::string_view text;
        /// The value when the text is only a few digits, perhaps after a '-', as nearly all are; else NaN.
        double plainInteger = kNoNumber;
    };

    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
    static bool isFieldEnd(char c) { return c == kSeparator || isLineEnd(c); }

    /// Returns the field's end.
    const char* scanField(const char* const start, Field& field) const
    {
        // Signs are as good as random, so they are handled without a branch.
        static constexpr std::array kSigns = {1.0, -1.0};
        const bool isNegative = start != end_ && *start == '-';
        const char* const digits = start + isNegative;

        const char* position = digits;
        std::uint64_t magnitude = 0;
        for (; position != end_ && isDigit(*position); ++position)
            magnitude = magnitude * kRadix + static_cast<unsigned>(*position - '0');

        if (position != digits && position - digits <= kExactDigits && (position == end_ || isFieldEnd(*position))) {
            field.plainInteger = kSigns[isNegative] * static_cast<double>(static_cast<std::int64_t>(magnitude));
        } else {
            field.plainInteger = kNoNumber;
            position = std::find_if(position, end_, isFieldEnd);
        }
        field.text = {start, position};
        return position;
    }

    const char* next_;
    const char* const end_;
    /// The last one takes all the fields that are not kept.
    std::array<Field, kKeptFields + 1> fields_;
    std::size_t count_ = 0;
};

enum HeaderField : std::size_t
{
    Mark = 0,
    Instrument = 1,
    Scale = 4,
    BaseTime = 5,
    HeaderFieldCount,
};

enum BarField : std::size_t
{
    TimeStep,
    Open1,
    High1,
    Low1,
    Close1,
    Open2,
    High2,
    Low2,
    Close2,
    Volume,
    FirstTickOpen1,
    FirstTickHigh1,
    FirstTickLow1,
    FirstTickOpen2,
    FirstTickHigh2,
    FirstTickLow2,
    BarFieldCount,
};

static_assert(BarFieldCount == LineReader::kKeptFields);

/// A bar line may end after its prices, or after its volume.
constexpr std::size_t kFieldsWithoutVolume = Close2 + 1;
constexpr std::size_t kFieldsWithVolume = Volume + 1;

template <class Action>
void forEachPrice(SliceBar& record, Action action)
{
    const auto each = [&](auto&... prices) { (action(prices), ...); };
    Bar& bar = record.bar;
    each(bar.open1, bar.high1, bar.low1, bar.close1, bar.open2, bar.high2, bar.low2, bar.close2);
    each(record.firstTickOpen1, record.firstTickHigh1, record.firstTickLow1);
    each(record.firstTickOpen2, record.firstTickHigh2, record.firstTickLow2);
}

/// Turns the differences on bar lines back into dates and prices.
class BarDecoder
{
public:
    /// Nothing for an invalid header.
    static std::optional<BarDecoder> fromHeader(const LineReader& line, SliceTimeUnit unit)
    {
        constexpr double kPriceUnitsInScale = 10;
        const std::optional<double> scale = parseCsvDouble(line.text(Scale));
        const std::optional<double> baseTime = parseBaseTime(line.text(BaseTime));
        if (!scale || !baseTime)
            return std::nullopt;
        return BarDecoder(*scale / kPriceUnitsInScale, roundToSecond(*baseTime),
                          unit == SliceTimeUnit::Seconds ? kSecondsPerDay : kMinutesPerDay);
    }

    /// Fills in every value of the record; false for an invalid line.
    bool decode(const LineReader& line, SliceBar& record)
    {
        const std::optional<int> step = parseLeadingInteger(line.text(TimeStep));
        if (!step || (line.count() > kFieldsWithVolume && line.count() < BarFieldCount))
            return false;
        steps_ += *step;
        open_ = priceUnit_ * line.number(Open1) + open_;

        const double date = roundToSecond(static_cast<double>(steps_) / stepsPerDay_ + baseTime_);
        const double volume = line.count() >= kFieldsWithVolume ? line.number(Volume) : 0;
        const auto price = [&](BarField field) { return priceUnit_ * line.number(field) + open_; };
        const Bar bar{date,         open_,        price(High1), price(Low1),   price(Close1), volume,
                      price(Open2), price(High2), price(Low2),  price(Close2), volume};

        if (line.count() < BarFieldCount) {
            record = {bar, bar.open1, bar.high1, bar.low1, bar.open2, bar.high2, bar.low2};
        } else {
            const auto priceOr = [&](BarField field, double otherwise) {
                return std::isnan(line.number(field)) ? otherwise : price(field);
            };
            record = {bar,
                      price(FirstTickOpen1),
                      priceOr(FirstTickHigh1, bar.high1),
                      priceOr(FirstTickLow1, bar.low1),
                      price(FirstTickOpen2),
                      priceOr(FirstTickHigh2, bar.high2),
                      priceOr(FirstTickLow2, bar.low2)};
        }

        bool isValid = isCalendarDate(date) && std::isfinite(volume);
        forEachPrice(record, [&](double value) { isValid &= std::isfinite(value); });
        return isValid;
    }

private:
    BarDecoder(double priceUnit, double baseTime, double stepsPerDay)
        : priceUnit_(priceUnit), baseTime_(baseTime), stepsPerDay_(stepsPerDay)
    {}

    double priceUnit_;
    double baseTime_;
    double stepsPerDay_;
    /// Cannot overflow: the first bar that leaves the calendar ends the text.
    std::int64_t steps_ = 0;
    double open_ = 0;
};

/// Enough for the bars of a text whose lines end in LF or CR LF.
std::size_t estimateBarCount(std::string_view text)
{
    constexpr std::size_t kShortestBarLine = 2 * kFieldsWithoutVolume - 1;
    const std::size_t most = std::min(text.size() / kShortestBarLine, kMaxBarsInSlice);
    std::size_t lineEnds = 0;
    for (auto at = text.find('\n'); at != std::string_view::npos && lineEnds < most; at = text.find('\n', at + 1))
        ++lineEnds;
    return lineEnds;
}

double roundHalfUp(double price, double factor)
{
    constexpr double kFirstWithoutFraction = 0x1p52;
    const double scaled = factor * price;
    if (scaled >= kFirstWithoutFraction)
        return std::isfinite(scaled) ? scaled / factor : price;

    const auto whole = static_cast<std::int64_t>(scaled);
    const bool roundsUp = scaled - static_cast<double>(whole) >= 0.5;
    return static_cast<double>(whole + roundsUp) / factor;
}

} // namespace

std::optional<std::string> parseCsvSliceText(std::string_view text, SliceTimeUnit unit, SliceBarQuotes::Bars& bars)
{
    bars.clear();
    bars.reserve(estimateBarCount(text));

    std::string_view instrument;
    std::optional<BarDecoder> decoder;
    for (LineReader line(text); line.advance();) {
        if (line.count() >= HeaderFieldCount && line.text(Mark) == "HDR") {
            if (!bars.empty())
                continue;
            instrument = line.text(Instrument);
            decoder = BarDecoder::fromHeader(line, unit);
            if (!decoder)
                return std::nullopt;
        } else if (decoder && line.count() >= kFieldsWithoutVolume) {
            if (bars.size() == kMaxBarsInSlice || !decoder->decode(line, bars.emplace_back()))
                return std::nullopt;
        }
    }
    return std::string(instrument);
}

std::optional<std::string> parseCsvSliceFile(const std::string& path, SliceTimeUnit unit, SliceBarQuotes::Bars& bars)
{
    WinFile file;
    if (file.open(path, FileAccess::Read, ShareMode::DenyNone) != BinaryFileOpenResult::Opened)
        return std::nullopt;
    const std::int64_t length = file.getLength();
    if (length < 0 || length > IBinaryFile::kMaxLength)
        return std::nullopt;

    // Asking for one byte more proves that the end was reached.
    std::string text(length + 1, '\0');
    if (file.read(text.data(), text.size()) != length)
        return std::nullopt;
    text.pop_back();
    return parseCsvSliceText(text, unit, bars);
}

std::optional<double> parseCsvDouble(std::string_view text)
{
    text = fromFirstSignificant(text);
    const char* const end = text.data() + text.size();
    double value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void roundSliceQuotesPrices(SliceBarQuotes::Bars& bars, int digits)
{
    if (digits < 0 || digits > kExactDigits)
        return;
    const double factor = std::pow(kRadix, digits);
    for (SliceBar& record : bars) {
        forEachPrice(record, [factor](double& price) {
            if (price > 0)
                price = roundHalfUp(price, factor);
        });
    }
}

} // namespace ortivel
