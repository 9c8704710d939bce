#pragma once

// The whole public interface. OrtivelFactory2 and IOrtivel2 are the places to start reading.

#include <ortivel/CProxyConfig.h>
#include <ortivel/CandlePeriod.h>
#include <ortivel/IAddRef.h>
#include <ortivel/IBaseTimeframes.h>
#include <ortivel/IError.h>
#include <ortivel/IInstrument.h>
#include <ortivel/IInstruments.h>
#include <ortivel/ILoadBarQuotesRequest.h>
#include <ortivel/ILoadTickQuotesRequest.h>
#include <ortivel/IOrtivel.h>
#include <ortivel/IOrtivel2.h>
#include <ortivel/IPrepareQuotesTask.h>
#include <ortivel/IQuotesLoader.h>
#include <ortivel/IReceiveBarQuotesTask.h>
#include <ortivel/IReceiveTickQuotesTask.h>
#include <ortivel/IReceiveTimeProvider.h>
#include <ortivel/IRemoveQuotesTask.h>
#include <ortivel/IStringsLoader.h>
#include <ortivel/IUpdateInstrumentsTask.h>
#include <ortivel/IUpdateQuotesCatalogTask.h>
#include <ortivel/LoadQuotesRequestFactory.h>
#include <ortivel/Modes.h>
#include <ortivel/OrtivelFactory.h>
#include <ortivel/OrtivelFactory2.h>
#include <ortivel/QuotesPreparedStatus.h>
#include <ortivel/TThreadSafeAddRefImpl.h>
#include <ortivel/Task.h>
#include <zqtool3/ILogger.h>
