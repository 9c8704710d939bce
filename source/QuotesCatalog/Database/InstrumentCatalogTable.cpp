/*
 * Stores the instruments with their price streams and timeframes in two tables, and answers
 * queries from them. An instrument_catalog row stands for one pair of instrument and price stream,
 * and its instrument_id links it to its timeframe rows. A reader takes one pooled connection,
 * finds the instrument row and, where timeframes or their dates are wanted, goes on to the second
 * table by that id. How a missing row is reported differs by method: an empty result, a null
 * pointer, -1 or an exception.
 */
#include "QuotesCatalog/Database/InstrumentCatalogTable.h"

#include "Common/Database/Transaction.h"
#include "Common/Errors/AssertException.h"
#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"
#include "QuotesCatalog/Instruments/Instrument.h"
#include "QuotesCatalog/Instruments/Instruments.h"
#include "QuotesCatalog/Instruments/Timeframes.h"

// A rewrite gives every instrument a new id. So a query that found an id stays on its row while the timeframes are read
// through the same connection: SQLite then keeps the two reads in one transaction.

namespace ortivel {

namespace {

// The timeframe rows go too through ON DELETE CASCADE, which SQLite applies only on a connection
// with foreign keys enabled. The ids are AUTOINCREMENT and not used again: if 3 was the highest,
// the next row gets 4.
constexpr const char* kDeleteInstruments = "DELETE FROM instrument_catalog";
constexpr const char* kInsertInstrument =
    "INSERT OR FAIL INTO instrument_catalog(instrument, price_stream, price_stream_default, contract_currency, "
    "precision, point_size, instrument_type, base_unit_size, contract_multiplier) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertTimeframe =
    "INSERT OR FAIL INTO instrument_timeframes_catalog(instrument_id,timeframe,start_date,end_date) VALUES(?, ?, ?, ?)";
// GROUP BY leaves one row per instrument. The id comes last, for the timeframe query that follows
// each row.
constexpr const char* kSelectInstrumentsOfStream =
    "SELECT DISTINCT instrument, contract_currency, precision, point_size, instrument_type, base_unit_size, "
    "contract_multiplier, instrument_id FROM instrument_catalog WHERE price_stream=? GROUP BY instrument";
constexpr const char* kSelectDefaultInstruments =
    "SELECT DISTINCT instrument, contract_currency, precision, point_size, instrument_type, base_unit_size, "
    "contract_multiplier, instrument_id FROM instrument_catalog WHERE price_stream_default=1 GROUP BY instrument";
constexpr const char* kSelectTimeframes =
    "SELECT timeframe, start_date, end_date FROM instrument_timeframes_catalog WHERE instrument_id = ?";
constexpr const char* kSelectPriceStreams = "SELECT price_stream FROM instrument_catalog WHERE instrument=?";
constexpr const char* kSelectDefaultPriceStream =
    "SELECT price_stream FROM instrument_catalog WHERE instrument=? AND price_stream_default=1 LIMIT 1";
constexpr const char* kCountInstrument =
    "SELECT instrument, price_stream, COUNT(*) FROM instrument_catalog WHERE instrument=? AND price_stream=?";
constexpr const char* kSelectId = "SELECT instrument_id FROM instrument_catalog WHERE instrument=? AND price_stream=?";
constexpr const char* kSelectIdForDate =
    "SELECT instrument_id FROM instrument_catalog WHERE instrument=?1 AND price_stream=?2 LIMIT 1";
constexpr const char* kSelectStartDate =
    "SELECT start_date FROM instrument_timeframes_catalog WHERE instrument_id = ?1 and timeframe = ?2";
constexpr const char* kSelectEndDate =
    "SELECT end_date FROM instrument_timeframes_catalog WHERE instrument_id = ?1 and timeframe = ?2";
constexpr const char* kSelectPrecision =
    "SELECT precision FROM instrument_catalog WHERE instrument=?1 AND price_stream=?2";

/// The columns of the two queries for instruments.
enum InstrumentColumn
{
    // These number the SELECT lists from 0, so Name is 0 and Id is 7. A column put into both
    // queries needs its place here too.
    Name,
    ContractCurrency,
    Precision,
    PointSize,
    InstrumentType,
    BaseUnitSize,
    ContractMultiplier,
    Id,
};

/// The columns of kSelectTimeframes.
namespace timeframes {
enum Column
{
    Timeframe,
    StartDate,
    EndDate,
};
} // namespace timeframes

// The values go in by position, and the last three are all ints, so swapping two of them would
// still compile.
InstrumentProperties readProperties(const Statement& row)
{
    return {row.getText(ContractCurrency), row.getInt(Precision),    row.getDouble(PointSize),
            row.getInt(InstrumentType),    row.getInt(BaseUnitSize), row.getInt(ContractMultiplier)};
}

// Runs the prepared query anew for each id, so one statement serves a whole list of instruments.
// An id without timeframes gives an empty list, which the modifier, if there is one, receives as
// well.
TimeframesPtr readTimeframes(Statement& select, std::int64_t instrumentId, const ITimeframesModifier* modifier)
{
    std::vector<TimeframeEntry> entries;
    for (bool row = select.query(instrumentId); row; row = select.next())
        entries.push_back({select.getText(timeframes::Timeframe), select.getDouble(timeframes::StartDate),
                           select.getDouble(timeframes::EndDate)});
    return modifier ? modifier->modify(std::move(entries)) : std::make_shared<Timeframes>(std::move(entries));
}

// Goes from the pair to its id and from the id to the date. The query in sql must take the id and
// the timeframe and return the date as its first column. Nothing comes back when either look-up
// finds no row.
std::optional<double> readDate(const PooledConnection& connection, const char* sql, const CatalogKey& catalog)
{
    Statement selectId(connection, kSelectIdForDate);
    Statement selectDate(connection, sql);
    if (!selectId.query(catalog.instrument, catalog.priceStream) ||
        !selectDate.query(selectId.getInt64(0), catalog.timeframe))
        return std::nullopt;
    return selectDate.getDouble(0);
}

} // namespace

void InstrumentCatalogTable::rewrite(const PriceStreams& priceStreams, IOperationTimeoutController* busy)
{
    // Going on would delete the stored catalog and put nothing in its place.
    if (priceStreams.instruments().empty())
        return;
    Transaction transaction(pool_.acquire(busy));
    // Must precede the inserts: UNIQUE(instrument, price_stream) would refuse each pair that the
    // old catalog already has.
    Statement(transaction, kDeleteInstruments).run();
    Statement insertInstrument(transaction, kInsertInstrument);
    Statement insertTimeframe(transaction, kInsertTimeframe);
    for (const InstrumentEntry& instrument : priceStreams.instruments()) {
        for (const auto& [priceStream, isDefault, properties, timeframes] : instrument.priceStreams) {
            insertInstrument.run(instrument.name, priceStream, isDefault ? 1 : 0, properties.contractCurrency,
                                 properties.precision, properties.pointSize, properties.instrumentType,
                                 properties.baseUnitSize, properties.contractMultiplier);
            // Has to be read before the timeframes go in, since each of those inserts changes the
            // last row id. If the instrument got 41 and its first timeframe row 900, a later read
            // would give 900.
            const std::int64_t id = transaction.getLastInsertRowId();
            for (int i = 0; i < timeframes->size(); ++i)
                insertTimeframe.run(id, timeframes->getTimeframe(i), timeframes->getStartDate(i),
                                    timeframes->getEndDate(i));
        }
    }
    transaction.commit();
}

Ref<IInstruments> InstrumentCatalogTable::getInstruments(const std::string& priceStream,
                                                         const ITimeframesModifier* modifier,
                                                         IOperationTimeoutController* busy) const
{
    const PooledConnection connection = pool_.acquire(busy);
    // An empty name stands for the default stream of each instrument. The loop below repeats the
    // test because only the other query has a parameter to bind.
    Statement select(connection, priceStream.empty() ? kSelectDefaultInstruments : kSelectInstrumentsOfStream);
    Statement selectTimeframes(connection, kSelectTimeframes);
    auto instruments = makeRef<Instruments>();
    for (bool row = priceStream.empty() ? select.query() : select.query(priceStream); row; row = select.next()) {
        if (select.isNull(Name) || select.isNull(ContractCurrency))
            continue;
        instruments->addInstrument(
            makeRef<Instrument>(select.getText(Name), readProperties(select),
                                readTimeframes(selectTimeframes, select.getInt64(Id), modifier)));
    }
    return instruments;
}

// An unknown instrument gives an empty list. The query has no ORDER BY, so callers can't rely on
// the order.
std::vector<std::string> InstrumentCatalogTable::getPriceStreams(const std::string& instrument,
                                                                 IOperationTimeoutController* busy) const
{
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kSelectPriceStreams);
    std::vector<std::string> names;
    for (bool row = select.query(instrument); row; row = select.next())
        names.push_back(select.getText(0));
    return names;
}

std::string InstrumentCatalogTable::getDefaultPriceStream(const std::string& instrument,
                                                          IOperationTimeoutController* busy) const
{
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kSelectDefaultPriceStream);
    // A missing default is an error here, not an empty string, which getInstruments would take as
    // a request for the default streams.
    if (!select.query(instrument))
        throw OrtivelException(formatDefaultPriceStreamNotFound(instrument));
    return select.getText(0);
}

bool InstrumentCatalogTable::countInstrument(const std::string& instrument, const std::string& priceStream,
                                             IOperationTimeoutController* busy) const
{
    constexpr int kCountColumn = 2;
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kCountInstrument);
    // The aggregate query returns a row even for an unknown pair, with a count of 0, so finding a
    // row proves nothing by itself.
    return select.query(instrument, priceStream) && select.getInt(kCountColumn) != 0;
}

TimeframesPtr InstrumentCatalogTable::getTimeframes(const std::string& instrument, const std::string& priceStream,
                                                    IOperationTimeoutController* busy) const
{
    const PooledConnection connection = pool_.acquire(busy);
    Statement selectId(connection, kSelectId);
    // Null means that the pair is unknown; a known pair without timeframes gets an empty list
    // instead.
    if (!selectId.query(instrument, priceStream))
        return nullptr;
    Statement selectTimeframes(connection, kSelectTimeframes);
    return readTimeframes(selectTimeframes, selectId.getInt64(0), nullptr);
}

std::optional<double> InstrumentCatalogTable::getStartDate(const CatalogKey& catalog,
                                                           IOperationTimeoutController* busy) const
{
    return readDate(pool_.acquire(busy), kSelectStartDate, catalog);
}

std::optional<double> InstrumentCatalogTable::getEndDate(const CatalogKey& catalog,
                                                         IOperationTimeoutController* busy) const
{
    return readDate(pool_.acquire(busy), kSelectEndDate, catalog);
}

int InstrumentCatalogTable::getPrecision(const std::string& instrument, const std::string& priceStream,
                                         IOperationTimeoutController* busy) const
{
    constexpr int kUnknownPrecision = -1;
    // An empty name doesn't select the default stream here, as it does in getInstruments, so the
    // caller has to resolve it first.
    assertThat(!priceStream.empty());
    const PooledConnection connection = pool_.acquire(busy);
    Statement select(connection, kSelectPrecision);
    return select.query(instrument, priceStream) ? select.getInt(0) : kUnknownPrecision;
}

} // namespace ortivel
