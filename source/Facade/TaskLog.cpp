/*
 * Formats the log lines for the start or the cancellation of a task. The constructor turns the
 * action into a heading and a verb, and the `write` overload that fits the task's interface
 * combines them with that task's own arguments. Each overload writes a Lifecycle line first and
 * then, at Call level, a line that adds the facade's address. The object holds no state that
 * changes, so one instance can announce several tasks with the same action.
 */
#include "Facade/TaskLog.h"

namespace ortivel {

// `heading_` and `verb_` point to string literals, so they need no owner. The logger is held by
// reference and must outlive this object; the facade pointer is only printed.
TaskLog::TaskLog(LoggerDecorator& logger, const IOrtivel2* facade, Action action)
    : logger_(logger), facade_(facade), action_(action),
      heading_(action == Action::Execute ? "Execution of" : "Cancellation"),
      verb_(action == Action::Execute ? "EXECUTE" : "CANCEL")
{}

void TaskLog::write(IUpdateInstrumentsTask& /*task*/) const
{
    const char* const type = "UpdateInstrumentsTask";
    logger_.write(LogLevel::Lifecycle, "%s %s", heading_, type);
    logger_.write(LogLevel::Call, "%s this=%08X t=%s", verb_, facade_, type);
}

void TaskLog::write(IUpdateQuotesCatalogTask2& task) const
{
    const char* const type = "UpdateQuotesCatalogTask";
    // `heading_` carries no "of" for a cancellation, so it is supplied here: this task logs
    // "Cancellation of UpdateQuotesCatalogTask", where a prepare task logs "Cancellation
    // PrepareQuotesTask".
    logger_.write(LogLevel::Lifecycle, "%s %s (Instrument=%s TF=%s)",
                  action_ == Action::Cancel ? "Cancellation of" : heading_, type, task.getInstrument(),
                  task.getTimeframe());
    logger_.write(LogLevel::Call, "%s this=%08X Instrument=%s PriceStream=%s TF=%s t=%s", verb_, facade_,
                  task.getInstrument(), task.getPriceStream(), task.getTimeframe(), type);
}

void TaskLog::write(IPrepareQuotesTask2& task) const
{
    const char* const type = "PrepareQuotesTask";
    logger_.write(LogLevel::Lifecycle, "%s %s (Instrument=%s TF=%s)", heading_, type, task.getInstrument(),
                  task.getTimeframe());
    logger_.write(LogLevel::Call,
                  "%s this=%08X Instrument=%s PriceStream=%s TF=%s t=%s Start=%f End=%f Count=%d subTasks=%d", verb_,
                  facade_, task.getInstrument(), task.getPriceStream(), task.getTimeframe(), type, task.getStartDate(),
                  task.getEndDate(), task.getMinCount(), task.getSubTaskCount());
}

void TaskLog::write(IReceiveBarQuotesTask2& task) const
{
    const char* const type = "ReceiveBarQuotesTask";
    logger_.write(LogLevel::Lifecycle, "%s %s (Instrument=%s TF=%s)", heading_, type, task.getInstrument(),
                  task.getTimeframe());
    logger_.write(LogLevel::Call, "%s this=%08X Instrument=%s PriceStream=%s TF=%s t=%s Start=%f End=%f Count=%d",
                  verb_, facade_, task.getInstrument(), task.getPriceStream(), task.getTimeframe(), type,
                  task.getStartDate(), task.getEndDate(), task.getCount());
}

void TaskLog::write(IRemoveQuotesTask& task) const
{
    const char* const type = "RemoveQuotesTask";
    logger_.write(LogLevel::Lifecycle, "%s %s (Instrument=%s TF=%s)", heading_, type, task.getInstrument(),
                  task.getTimeframe());
    // The list of years takes a loop over the task and a growing string, so it is built only when
    // the Call line will be written. The Lifecycle line has already gone out by then.
    if (!logger_.isEnabled(LogLevel::Call))
        return;
    std::string years;
    // The separator goes before every year but the first: "2019, 2020", and an empty string when
    // there are no years.
    for (int index = 0; index < task.getYearCount(); ++index)
        years += (index > 0 ? ", " : "") + std::to_string(task.getYear(index));
    logger_.write(LogLevel::Call, "%s this=%08X Instrument=%s TF=%s t=%s Years=%d [%s] subTasks=%d", verb_, facade_,
                  task.getInstrument(), task.getTimeframe(), type, task.getYearCount(), years, task.getSubTaskCount());
}

void TaskLog::write(IReceiveTickQuotesTask& task) const
{
    const char* const type = "ReceiveTickQuotesTask";
    logger_.write(LogLevel::Lifecycle, "%s %s (Instrument=%s)", heading_, type, task.getInstrument());
    logger_.write(LogLevel::Call, "%s this=%08X Instrument=%s t=%s Start=%f End=%f Count=%d", verb_, facade_,
                  task.getInstrument(), type, task.getStartDate(), task.getEndDate(), task.getCount());
}

} // namespace ortivel
