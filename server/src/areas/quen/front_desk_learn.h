#pragma once

#include "http/reply.h"
#include "http/router.h"

namespace zavo::areas::quen {

// POST .../frontdesk/learn: drafts what the receptionist may say from the business's website
// ({url}) or from details the owner pastes ({text}). Reading a website can take seconds, so the
// page is read between two short transactions and the database is never held meanwhile.
http::Reply learn_front_desk(http::StagedCall& staged);

}  // namespace zavo::areas::quen
