// Small clips made with GStreamer's own test sources, written into a
// directory of the test: a red 160 x 120 video of 15 frames (Ogg Theora),
// a tenth of a second of tone (WAV), and a file that is no clip at all.
#pragma once

#include <gst/gst.h>

#include <cstdio>
#include <string>

namespace mediatest {

// Runs the launch line to its end; false when it cannot run.
inline bool RunPipeline(const std::string& line) {
    if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
    GError* error = nullptr;
    GstElement* p = gst_parse_launch(line.c_str(), &error);
    if (error) g_error_free(error);
    if (!p) return false;
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(p);
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return ended;
}

inline bool MakeVideo(const std::string& path, int frames = 15) {
    return RunPipeline("videotestsrc pattern=red num-buffers=" + std::to_string(frames) +
                       " ! video/x-raw,width=160,height=120,framerate=30/1 ! theoraenc ! oggmux ! filesink location=" +
                       path);
}

inline bool MakeSound(const std::string& path) {
    return RunPipeline("audiotestsrc num-buffers=5 samplesperbuffer=882 ! audio/x-raw,rate=44100,channels=1 ! wavenc ! "
                       "filesink location=" + path);
}

inline bool MakeNonClip(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs("this is no clip\n", f);
    return std::fclose(f) == 0;
}

}  // namespace mediatest
