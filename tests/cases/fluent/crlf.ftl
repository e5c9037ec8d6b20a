crlf_one =
crlf_two = {
