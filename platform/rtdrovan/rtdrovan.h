// Our run-time support library: console, messages, projects and run entry.
#ifndef RTDROVAN_RTDROVAN_H
#define RTDROVAN_RTDROVAN_H

namespace rtdrovan {} // namespace rtdrovan

#endif
