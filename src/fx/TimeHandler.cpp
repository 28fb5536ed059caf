#include "fx/TimeHandler.h"

namespace ls {

Instance<TimeHandler> TimeHandler::instance;

}  // namespace ls
