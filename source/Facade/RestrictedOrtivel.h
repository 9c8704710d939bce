/*
 * Overrides the calls of Ortivel that this view withholds and leaves the others to the base class.
 * Refused calls that can report an error go through refuse, which fills it and yields null. Tasks
 * are filtered by their interface, so a removal task can be created, executed and cancelled as
 * usual.
 */
#pragma once

#include "Common/Tasks/OwnTask.h"
#include "Facade/Ortivel.h"
#include "Facade/PublicCall.h"

namespace ortivel {

/// A first-generation view that answers queries and manages the storage, but neither changes the modes, nor downloads,
/// nor delivers quotes.
class RestrictedOrtivel final : public Ortivel
{
public:
    using Ortivel::Ortivel;

    // With no error parameter to fill, the mode setters ignore the call silently.
    void setWeekendCandleMode(WeekendCandleMode) override {}
    void setOpenPriceCandlesMode(OpenPriceCandlesMode) override {}

    IUpdateInstrumentsTask* createUpdateInstrumentsTask(IUpdateInstrumentsCallback*, IError** error) override
    {
        return refuse(error);
    }

    IUpdateQuotesCatalogTask* createUpdateQuotesCatalogTask(const char*, const char*, IUpdateQuotesCatalogCallback*,
                                                            IError** error) override
    {
        return refuse(error);
    }

    IPrepareQuotesTask* createPrepareQuotesTask(const char*, double, double, int, const char*, IPrepareQuotesCallback*,
                                                IError** error) override
    {
        return refuse(error);
    }

    IReceiveBarQuotesTask* createReceiveBarQuotesTask(const char*, double, double, int, const char*,
                                                      IReceiveBarQuotesCallback*, IError** error) override
    {
        return refuse(error);
    }

    IReceiveTickQuotesTask* createReceiveTickQuotesTask(const char*, double, double, int, IReceiveTickQuotesCallback*,
                                                        IError** error) override
    {
        return refuse(error);
    }

    IInstruments* getInstruments(IError** error) override { return refuse(error); }

    bool executeTask(Task* task, IError** error) override
    {
        // The qualified name calls the base version; an unqualified call would recurse.
        if (isPermitted(task))
            return Ortivel::executeTask(task, error);
        refuse(error, "Calling this method is permited only for RemoveQuotesTask");
        return false;
    }

    void cancelTask(Task* task) override
    {
        // Other tasks are ignored without a report, as the method returns nothing.
        if (isPermitted(task))
            Ortivel::cancelTask(task);
    }

private:
    /// The facade has its own answer to a null task.
    static bool isPermitted(Task* task) { return !task || castTask<IRemoveQuotesTask>(*task); }

    // Returns nullptr_t, which converts to whatever interface pointer the caller returns.
    static std::nullptr_t refuse(IError** error, const char* text = "Calling this method is not permited")
    {
        // The throw stays inside publicCall, which builds the IError from the caught exception.
        // The lambda names bool because a body that only throws would deduce void, which
        // std::optional cannot hold.
        publicCall(error, noLine, noLine, [text]() -> bool { throw Refusal(text); });
        return nullptr;
    }
};

} // namespace ortivel
