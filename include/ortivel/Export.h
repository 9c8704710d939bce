#pragma once

/// Marks what the shared library exports.
#define ORTIVEL_API __attribute__((visibility("default")))
