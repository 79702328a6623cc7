#include "app/link/MouseSession.h"

#include "app/link/DeviceLibrary.h"

namespace pelmo::app {

MouseSession::MouseSession(const DeviceLibrary& library)
    : library_(library)
    , opened_(library.open() != 0)
{
}

MouseSession::~MouseSession()
{
    if (opened_)
        library_.close();
}

} // namespace pelmo::app
