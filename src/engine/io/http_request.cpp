// A request's own state; the transfer itself is run by Http.
#include "engine/io/http_request.h"

#include "engine/io/http.h"

namespace qm {

HttpRequest::~HttpRequest()
{
    *alive_ = false;
    if (http_) {
        http_->forget(*this);
    }
}

void HttpRequest::reset_answer()
{
    state_ = State::Idle;
    error_ = Error::None;
    error_text_.clear();
    status_ = 0;
    response_.clear();
    over_cap_ = false;
}

void HttpRequest::finish(Error error, std::string text)
{
    state_ = State::Done;
    error_ = error;
    error_text_ = std::move(text);
}

} // namespace qm
