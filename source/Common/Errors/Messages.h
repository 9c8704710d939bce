/*
 * Gives each client message its id, its default text and its arguments, and leaves the choice
 * between default and translation to formatMessage. Placeholders count from 1 and must match the
 * argument list in number and type: "%1$s" takes a string view, "%2$d" an int. A translation that
 * does not fit is replaced by the default, but a default that does not fit makes formatMessage
 * throw std::bad_optional_access. Arguments are copied into the result, so a view need only last
 * for the call. Results are cut to 4095 bytes.
 */
#pragma once

#include "Common/Errors/Localization.h"

// Every text that the library shows to its client, by message id. Clients match and translate these texts, so they
// never change, not even to correct their spelling.

namespace ortivel {

// The system error stays a number. For the path a.csv and the code 2, the default gives "Cannot
// open file 'a.csv' (error code=2)."
inline std::string formatCannotOpenFile(std::string_view path, int systemError)
{
    return formatMessage(11000, "Cannot open file '%1$s' (error code=%2$d).", {path, systemError});
}

inline std::string formatCannotWriteToFile(std::string_view path, int systemError)
{
    return formatMessage(11001, "Cannot write to file '%1$s' (error code=%2$d)", {path, systemError});
}

inline std::string formatCannotWriteAllData(std::string_view path)
{
    return formatMessage(11002, "Cannot write all data to file '%1$s' (unknown error)", {path});
}

// Without arguments a translation is returned untouched, so a percent sign in it needs no
// doubling. The default still goes through substitution, where a literal percent sign must be
// written as "%%".
inline std::string formatNotEnoughDiskSpace()
{
    return formatMessage(11003, "Not enough disk space");
}

inline std::string formatBufferPointerIsNull()
{
    return formatMessage(11004, "Invalid parameter: buffer pointer is NULL");
}

inline std::string formatBadFileDescriptor()
{
    return formatMessage(11005, "Bad file descriptor");
}

inline std::string formatFileAlreadyOpen()
{
    return formatMessage(11006, "The file is already open");
}

// The cause is inserted as finished text and not scanned again, so a percent sign or even "%1$s"
// inside it is printed as it stands.
inline std::string formatTmpFileCreationFailed(std::string_view cause)
{
    return formatMessage(11007, "TMP file creation failed. Cause: %1$s", {cause});
}

inline std::string formatReceivedEmptyQuotesFile(std::string_view url)
{
    return formatMessage(11008, "QuotesFile format error url='%1$s': received empty file", {url});
}

inline std::string formatFlushLoadedDataFailed(std::string_view cause)
{
    return formatMessage(11009, "Flush loaded data failed. Cause: %1$s", {cause});
}

inline std::string formatInvalidDirectoryName(std::string_view path)
{
    return formatMessage(11010, "Directory name '%1$s' is invalid", {path});
}

// The argument is an int, so a translation has to use "%1$d". One that asks for "%1$s" is refused,
// and the default is used.
inline std::string formatUnexpectedError(int systemError)
{
    return formatMessage(11011, "An unexpected error occurred (error code=%1$d)", {systemError});
}

inline std::string formatArchiveHasEmptyFileName()
{
    return formatMessage(11012, "Received archive has empty fileName");
}

inline std::string formatCannotCreateExtractionDirectory(std::string_view cause)
{
    return formatMessage(11013, "Cannot create temporary directory for archive extraction. Cause: %1$s", {cause});
}

inline std::string formatTmpFolderNameFailed()
{
    return formatMessage(11014, "Failed to generate the TMP folder name");
}

inline std::string formatBasePathDoesNotExist(std::string_view path)
{
    return formatMessage(11015, "Base path does not exist: %1$s", {path});
}

inline std::string formatArchiveExtractionFailed(std::string_view cause)
{
    return formatMessage(11016, "Failed to extract the archive. Cause: %1$s", {cause});
}

inline std::string formatArchiveIsEmpty()
{
    return formatMessage(11017, "The archive is empty");
}

inline std::string formatCsvParsingFailed()
{
    return formatMessage(11018, "CSV file parsing failed");
}

inline std::string formatBuildQuotesCollectionFailed(std::string_view cause)
{
    return formatMessage(11019, "Failed to build quotes collection from file: %1$s", {cause});
}

// Up to this message the translation id is the message id plus 10, here 11030. The translations
// skip one id after it, so the next message, 11021, is looked up as 11032.
inline std::string formatInstrumentValidationFailed()
{
    return formatMessage(11020, "Instrument validation failed");
}

inline std::string formatIntermediateDirectoriesMissing()
{
    return formatMessage(11021, "One or more intermediate directories do not exist");
}

inline std::string formatFileCannotBeReopened()
{
    return formatMessage(11022, "Internal error. The file cannot be reopened");
}

inline std::string formatAccessDeniedMaxAttempts()
{
    return formatMessage(11023, "Cannot open file. Access denied. You have exceeded the maximum number of attempts");
}

inline std::string formatCannotCreateFileForEmptyIterator()
{
    return formatMessage(11024, "Cannot create file for empty iterator");
}

inline std::string formatFileSeekFailed()
{
    return formatMessage(11025, "Failed to move file pointer to the specified location");
}

inline std::string formatCannotWriteEmptySliceTable()
{
    return formatMessage(11026, "Cannot write empty slice table");
}

inline std::string formatFileIsNotOpen()
{
    return formatMessage(11027, "Cannot read or write quotes until the file is open");
}

inline std::string formatSliceQuotesFileTicksNotSupported()
{
    return formatMessage(11028, "SliceQuotesFile does not support ticks yet");
}

// The type names are fixed arguments and not part of the format, so a translation can place them
// where its grammar needs them.
inline std::string formatTypeCastingFailed()
{
    return formatMessage(11029, "Internal logic error. Type casting failed %1$s->%2$s",
                         {"SliceQuotes", "SliceBarQuotes"});
}

inline std::string formatSliceNotInFile()
{
    return formatMessage(11030, "File does not contain the specified slice. Failed to get the file offset");
}

// The fixed words come first, so when a long cause pushes the text past the length limit, it is
// the end of the cause that is lost.
inline std::string formatFailedToReadHistoryFile(std::string_view cause)
{
    return formatMessage(11031, "Failed to read history file. Cause: %1$s", {cause});
}

// Makes a bare number into text: 5 gives "Error code=5", which fits the cause argument of messages
// such as formatFailedToReadHistoryFile.
inline std::string formatErrorCode(int code)
{
    return formatMessage(11032, "Error code=%1$d", {code});
}

inline std::string formatCannotReadWholeHeader()
{
    return formatMessage(11033, "Cannot read the whole header");
}

inline std::string formatHeaderStringNotTerminated()
{
    return formatMessage(11034, "One or more file header strings miss the null terminator");
}

// The view carries its own length, so the signature needs no terminator. A zero byte inside it
// would be kept, and would end the text early for a client that reads it as a C string.
inline std::string formatInsufficientSignature(std::string_view signature)
{
    return formatMessage(11035, "History file contains insufficient signature '%1$s'", {signature});
}

inline std::string formatInsufficientVersion(int major, int minor)
{
    // The last two arguments are the supported version, 2.1. They are constants of this message,
    // so a change of the supported version has to be made here too. A file of version 1.0 fills
    // the four places with 1, 0, 2 and 1.
    return formatMessage(11036, "History file contains insufficient version '%1$d.%2$d'. Only %3$d.%4$d' is supported",
                         {major, minor, 2, 1});
}

// What was found comes before what was expected. Both are string views, so swapped arguments would
// compile and print the wrong way round.
inline std::string formatInsufficientInstrumentSignature(std::string_view found, std::string_view expected)
{
    return formatMessage(11037,
                         "History file contains insufficient instrument signature '%1$s' expected instrument '%2$s'",
                         {found, expected});
}

inline std::string formatInsufficientTimeframeSignature(std::string_view found, std::string_view expected)
{
    return formatMessage(11038,
                         "History file contains insufficient timeframe signature '%1$s' expected timeframe '%2$s'",
                         {found, expected});
}

inline std::string formatUnexpectedSliceTableSize(int found, int expected)
{
    return formatMessage(
        11039, "History file header contains unexpected slice table size '%1$d'. Expected slice table size '%2$d'",
        {found, expected});
}

inline std::string formatCannotReadWholeSliceTable()
{
    return formatMessage(11040, "Cannot read the whole slice table. Unexpected end of file");
}

inline std::string formatIncorrectSliceTable(int year, int sliceNumber, int expectedYear, int expectedSliceNumber)
{
    return formatMessage(
        11041, "Incorrect slice table. Expected year=%1$d sliceIndex=%2$d (expected year=%3$d sliceIndex=%4$d)",
        {year, sliceNumber, expectedYear, expectedSliceNumber});
}

inline std::string formatHistoryFileCorrupted(std::string_view cause)
{
    return formatMessage(11042, "History file is corrupted. Cause: %1$s", {cause});
}

inline std::string formatUnwrittenSliceHasQuotes()
{
    return formatMessage(11043,
                         "Flag indicates that slice has never been written, but quotes count value is greater than 0");
}

inline std::string formatQuotesCountExceedsReserved()
{
    return formatMessage(11044, "Quotes count is greater than reserved quotes size");
}

// The printed range is half open. The values 100, 220, 120 and 400 give "offset=100-220" against
// "[120;400)", a block that starts before the permitted range. MessageArgument has no wider
// integer than int, so a caller with 64-bit offsets must narrow them first.
inline std::string formatIncorrectQuotesOffset(int offset, int end, int tableEnd, int fileLength)
{
    return formatMessage(11045,
                         "Quotes file offset=%1$d-%2$d is incorrect. Expected value is in the range of [%3$d;%4$d)",
                         {offset, end, tableEnd, fileLength});
}

inline std::string formatIntersectedSliceOffsets()
{
    return formatMessage(11046, "One or more quotes slices have intersected file offset");
}

inline std::string formatFailedToReadQuotes(std::string_view cause)
{
    return formatMessage(11047, "Failed to read quotes. Cause: %1$s", {cause});
}

inline std::string formatCannotReadWholeObject()
{
    return formatMessage(11048, "Cannot read the whole object. Unexpected end of file");
}

// The default puts no "Cause:" label before the detail, which follows a full stop. It therefore
// reads best as a sentence of its own, like the texts of formatUnexpectedTag and
// formatMissingAttribute.
inline std::string formatQuotesCatalogParsingFailed(std::string_view cause)
{
    return formatMessage(11049, "Quotes catalog file parsing failed. %1$s", {cause});
}

inline std::string formatUnexpectedTag(std::string_view found, std::string_view expected)
{
    return formatMessage(11050, "Parser met unexpected tag '%1$s'. Expected tag: '%2$s'", {found, expected});
}

// One message covers both a missing attribute and an empty one, so the client cannot tell from it
// which of the two was met.
inline std::string formatMissingAttribute(std::string_view tag, std::string_view attribute)
{
    return formatMessage(11051, "Tag '%1$s' does not contain attribute '%2$s' or its content is empty.",
                         {tag, attribute});
}

// Nothing here checks the date. It is printed as received, and the pattern in the default only
// tells the reader what was expected.
inline std::string formatInvalidExpirationDate(std::string_view date)
{
    return formatMessage(
        11052, "Expiration date attribute '%1$s' has invalid format. Expected date format: 'dd.mm.yyyy hh24:mi:ss'.",
        {date});
}

// SQLiteConnectionPool::open passes SQLite's own words as the cause. They belong to the
// connection, so this must be called before the handle is closed.
inline std::string formatCannotOpenSQLiteDatabase(std::string_view cause)
{
    return formatMessage(11053, "Failed to open SQLite database. Cause: %1$s", {cause});
}

inline std::string formatLocalQuotesCatalogError(std::string_view cause)
{
    return formatMessage(11054, "A local QuotesCatalog error has occurred (%1$s)", {cause});
}

// Names no parameter and no cause; the combined result of the binds travels as the subcode of the
// exception from Statement::checkBindResults.
inline std::string formatSqlBindingFailed()
{
    return formatMessage(11055, "SQL parameters binding failed");
}

// Statement throws this with ErrorCode::DatabaseBusy when a call still ends in SQLITE_BUSY, so a
// client can recognise the case by its code without reading the text.
inline std::string formatSQLiteTooSlow()
{
    return formatMessage(11056, "SQLite database is taking too long to respond. The operation has been canceled.");
}

inline std::string formatNoSlicesInCatalog(std::string_view instrument, std::string_view timeframe)
{
    return formatMessage(11057, "Quotes catalog does not contain any slices for instrument=%1$s tf=%2$s.",
                         {instrument, timeframe});
}

inline std::string formatStorageMetaDataChanged(std::string_view path)
{
    return formatMessage(
        11058,
        "Meta data of the local quotes storage has been changed. Please close all trading applications and manually delete file '%1$s'.",
        {path});
}

// The accepted names stand in the text itself and are the two that getBaseTimeframe can return;
// only the refused name is an argument.
inline std::string formatOnlyBasicTimeframes(std::string_view timeframe)
{
    return formatMessage(11059, "Quotes catalog works with basic timeframes (H1, m1) only. tf=%1$s is not supported",
                         {timeframe});
}

inline std::string formatInvalidTimeframe(std::string_view timeframe)
{
    return formatMessage(11060, "Invalid timeframe tf=%1$s", {timeframe});
}

inline std::string formatInvalidSlice(int year, int sliceNumber)
{
    return formatMessage(11061, "Invalid slice occurred year=%1$d sliceNumber=%2$d", {year, sliceNumber});
}

inline std::string formatNoLatestQuoteDate()
{
    return formatMessage(
        11062, "Unable to get latest quote date. The catalog has not been updated or the symbol is not supported.");
}

// The carriage return and line feed are part of the text on every platform, so whoever logs or
// shows this message must expect two lines.
inline std::string formatCannotCreateFileNoDirectory(std::string_view path)
{
    return formatMessage(11063, "Cannot create file: %1$s;\r\n Cannot create an intermediate directory.", {path});
}

inline std::string formatStartAfterEnd()
{
    return formatMessage(11064, "Start date is greater than end date.");
}

inline std::string formatTicksNeedQuotesLoader()
{
    return formatMessage(11065, "Ticks are not supported. IQuotesLoader is NULL.");
}

inline std::string formatInvalidYear(int year)
{
    return formatMessage(11066, "Invalid year = %1$d", {year});
}

inline std::string formatStorageBusyForRemoval()
{
    return formatMessage(11067, "Quotes storage is busy to long. Please wait and try to remove the quotes again.");
}

inline std::string formatStorageTooSlow()
{
    return formatMessage(11068, "Quotes storage is taking too long to respond. Please try again");
}

// The last gap in the translation ids follows this message: 11069 is looked up as 11085 and 11070
// as 11087. From there on the distance stays at 17.
inline std::string formatCannotStartTaskThread()
{
    return formatMessage(11069, "Cannot start thread for task processing.");
}

inline std::string formatNullOrEmptyParameter()
{
    return formatMessage(11070, "NULL or empty string in parameters is not allowed");
}

// The number is in milliseconds, so 300000 is five minutes. It only words the message and sets no
// wait, so a change of the real timeout has to be repeated here.
inline std::string formatQuotesLoaderTimeout()
{
    return formatMessage(11071, "QuotesLoader has not replied for %1$d msec. The request has been canceled by timeout",
                         {300000});
}

inline std::string formatInsufficientCatalogVersion(std::string_view path, int major, int minor)
{
    return formatMessage(
        11072,
        "Quotes Catalog provides insufficient version %4$d.%5$d (expected %2$d.%3$d). Please close all trading applications and manually delete file '%1$s'.",
        {path, 1, 1, major, minor});
}

// Worded like formatQuotesCatalogParsingFailed but with its own id, so that a client can tell the
// two catalogs apart.
inline std::string formatInstrumentCatalogParsingFailed(std::string_view cause)
{
    return formatMessage(11073, "Instrument catalog file parsing failed. %1$s", {cause});
}

inline std::string formatInvalidDateFormat()
{
    return formatMessage(11074, "Invalid date format");
}

inline std::string formatInvalidInstrumentCatalog()
{
    return formatMessage(11075, "Invalid instrument catalog file");
}

// The counterpart of formatNoLatestQuoteDate for the other end of the history; the two have
// separate ids and so separate translations.
inline std::string formatNoOldestQuoteDate()
{
    return formatMessage(
        11076, "Unable to get the oldest quote date. The catalog has not been updated or the symbol is not supported.");
}

// Only the timeframe is filled in, so the text does not tell which instrument or price stream was
// asked for.
inline std::string formatNoOldestDateForNewStream(std::string_view timeframe)
{
    return formatMessage(
        11077, "Unable to get the oldest quote date for the new price stream with tf=%1$s from archive server only.",
        {timeframe});
}

inline std::string formatNoLatestDateForNewStream(std::string_view timeframe)
{
    return formatMessage(
        11078, "Unable to get the latest quote date for the new price stream with tf=%1$s from archive server only.",
        {timeframe});
}

inline std::string formatInvalidInstrumentDates(std::string_view instrument)
{
    return formatMessage(
        11079, "Information about instrument %1$s is invalid: oldest quote date is greater than latest quote date.",
        {instrument});
}

inline std::string formatNoLoaderTimeframes()
{
    return formatMessage(11080, "Invalid parameter: QuotesLoaderTimeframes collection is NULL or empty.");
}

inline std::string formatLoaderTicksNotSupported()
{
    return formatMessage(11081, "QuotesLoader does not support ticks");
}

// Neither address is printed, so the client learns that host or port differs but not which one,
// nor what was expected.
inline std::string formatPriceArchiveMismatch()
{
    return formatMessage(11082, "Either price archive host or port do not match the opened quotes catalog");
}

// The price stream is passed as text. A caller that holds it as a number must convert it first,
// since "%2$s" does not accept an int.
inline std::string formatPriceStreamNotFound(std::string_view instrument, std::string_view priceStream)
{
    return formatMessage(11083, "PriceStream not found instrument %1$s priceStream=%2$s", {instrument, priceStream});
}

inline std::string formatDefaultPriceStreamNotFound(std::string_view instrument)
{
    return formatMessage(11084, "Default price stream not found for instrument %1$s", {instrument});
}

inline std::string formatTaskAlreadyStarted()
{
    return formatMessage(11085, "The task is already started");
}

inline std::string formatTaskIsNull()
{
    return formatMessage(11086, "Task to execution is NULL");
}

inline std::string formatCannotRemoveFile(std::string_view path, int systemError)
{
    return formatMessage(11087, "Cannot remove file '%1$s' (error code=%2$d).", {path, systemError});
}

// The present name comes first, then the wanted one: a.tmp, a.dat and 13 give "Cannot rename file
// 'a.tmp' to 'a.dat' (error code=13)." The code is the third argument, so a translation needs
// "%3$d" for it.
inline std::string formatCannotRenameFile(std::string_view from, std::string_view to, int systemError)
{
    return formatMessage(11088, "Cannot rename file '%1$s' to '%2$s' (error code=%3$d).", {from, to, systemError});
}

// The numbers are joined by a dot in the format, so 1 and 0 read "version 1.0". Unlike
// formatInsufficientCatalogVersion, this message does not say which version was wanted.
inline std::string formatNoCatalogUpdateSteps(int major, int minor)
{
    return formatMessage(
        11089, "Cannot update database (version %1$d.%2$d) with quotes' catalog: there are no appropriate steps",
        {major, minor});
}

inline std::string formatCannotLockCacheExclusively()
{
    return formatMessage(11090, "Update failed: cannot acquire exclusive lock on cache.");
}

inline std::string formatSpaceReservingTimeout()
{
    return formatMessage(
        11091,
        "Space reserving failed because quotes storage is taking too long to respond. Please wait and try again.");
}

// Substitution looks only for percent signs, so the "{CR}" marks reach the client as they stand.
inline std::string formatStorageSizeLimitReached()
{
    return formatMessage(
        11092,
        "The local Quotes Storage size limit has been reached. Autoremove is currently not available. Please do one of the following:{CR}- Remove or increase the storage size limit.{CR}- Manually delete some quotes.{CR}- Repeat the operation in a few minutes.");
}

inline std::string formatGlobalLockInitFailed()
{
    return formatMessage(11093, "Global lock initialization failed.");
}

// The highest id so far, looked up among the translations as 11111. A message added after it with
// the id 11095 would be looked up as 11112.
inline std::string formatExternalLoaderIsNull()
{
    return formatMessage(11094, "External quotes loader is NULL");
}

} // namespace ortivel
