/*
 * Registers ChartEventRecord so that it can be built and its fields reached by name.
 */
#include "states/ChartEventRecord.hpp"

#include "core/Reflect.hpp"

using states::ChartEventRecord;

REFLECT(ChartEventRecord, "states.ChartEventRecord")
    .ctorFn([](core::Args args) -> core::Value {
        // Arguments past the end of the list read as a default Value, so short lists work.
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : core::Value(); };
        return core::Value(core::make<ChartEventRecord>(
            arg(0).toFloat(0), core::Convert<std::string>::from(arg(1)), arg(2), arg(3)));
    })
    .field("strumTime", &ChartEventRecord::strumTime)
    .field("event", &ChartEventRecord::event)
    .field("value1", &ChartEventRecord::value1)
    .field("value2", &ChartEventRecord::value2);
