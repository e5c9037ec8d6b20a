empty_ = Nothing left
