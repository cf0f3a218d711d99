# The cell the thumbnail lists draw for a picture that does not decode.
pictura_library(pictura_brokenpicture SOURCES Brokenpicture.h Brokenpicture.cpp PUBLIC Qt6::Gui)
