// Clips decoded by GStreamer: one playbin per clip, its picture taken from an
// appsink as 32-bit BGRx (the last sample the sink kept, so nothing has to be
// pulled while it plays), its sound sent to the sound card only on a real
// display. GStreamer is started on the first open.
#include <gst/gst.h>
#include <sys/stat.h>

#include <cstring>

#include "win32/media_clip.h"

namespace w32 {

struct MediaClip {
    GstElement* pipeline = nullptr;
    GstElement* videoSink = nullptr;
    GstBus* bus = nullptr;
    bool ended = false;
};

namespace {

constexpr GstClockTime kOpenWait = 10 * GST_SECOND;
constexpr auto kEndMessages = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR);

bool GstreamerStarted() {
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state == 0) {
        GError* error = nullptr;
        state = gst_init_check(nullptr, nullptr, &error) ? 1 : -1;
        if (error) g_error_free(error);
    }
    return state > 0;
}

GstElement* MakeFakeSink(bool sync) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", sync ? TRUE : FALSE, nullptr);
    return sink;
}

// Waits for the state asked last; false when the pipeline failed or hangs.
bool Settled(GstElement* pipeline, GstStateChangeReturn r) {
    if (r == GST_STATE_CHANGE_ASYNC) r = gst_element_get_state(pipeline, nullptr, nullptr, kOpenWait);
    return r == GST_STATE_CHANGE_SUCCESS || r == GST_STATE_CHANGE_NO_PREROLL;
}

GstSample* LastSample(MediaClip* clip) {
    GstSample* sample = nullptr;
    if (clip->videoSink) g_object_get(clip->videoSink, "last-sample", &sample, nullptr);
    return sample;
}

bool SampleSize(GstSample* sample, int* width, int* height) {
    GstCaps* caps = gst_sample_get_caps(sample);
    if (!caps || gst_caps_get_size(caps) == 0) return false;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    return gst_structure_get_int(s, "width", width) && gst_structure_get_int(s, "height", height) && *width > 0 &&
           *height > 0;
}

uint32_t ToMs(gint64 t) { return t <= 0 ? 0 : static_cast<uint32_t>(t / GST_MSECOND); }

}  // namespace

MCIERROR OpenClip(const char* path, bool realTime, MediaClip** clip) {
    *clip = nullptr;
    struct stat st {};
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return MCIERR_FILE_NOT_FOUND;
    if (!GstreamerStarted()) return MCIERR_CANNOT_LOAD_DRIVER;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* video = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !video) {
        if (pipeline) gst_object_unref(pipeline);
        if (video) gst_object_unref(video);
        return MCIERR_CANNOT_LOAD_DRIVER;
    }
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    // One buffer, the older dropped, and the end not held for us to take it:
    // the decoder never waits for this side, which only looks at the last sample.
    g_object_set(video, "caps", caps, "sync", realTime ? TRUE : FALSE, "max-buffers", 1u, "drop", TRUE,
                 "wait-on-eos", FALSE, "enable-last-sample", TRUE, nullptr);
    gst_caps_unref(caps);
    GstElement* audio = realTime ? gst_element_factory_make("autoaudiosink", nullptr) : nullptr;
    if (!audio) audio = MakeFakeSink(realTime);
    gchar* uri = gst_filename_to_uri(path, nullptr);
    g_object_set(pipeline, "uri", uri, "video-sink", video, nullptr);
    if (audio) g_object_set(pipeline, "audio-sink", audio, nullptr);
    g_free(uri);
    if (!Settled(pipeline, gst_element_set_state(pipeline, GST_STATE_PAUSED))) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return MCIERR_EXTENSION_NOT_FOUND;
    }
    auto* made = new MediaClip;
    made->pipeline = pipeline;
    made->videoSink = video;
    made->bus = gst_element_get_bus(pipeline);
    *clip = made;
    return 0;
}

void CloseClip(MediaClip* clip) {
    if (!clip) return;
    gst_element_set_state(clip->pipeline, GST_STATE_NULL);
    gst_object_unref(clip->bus);
    gst_object_unref(clip->pipeline);
    delete clip;
}

namespace {

// Takes the ends the bus holds; true when one of them was the clip's end.
bool TakeEnds(MediaClip* clip) {
    bool end = false;
    while (GstMessage* m = gst_bus_pop_filtered(clip->bus, kEndMessages)) {
        end = end || GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
        gst_message_unref(m);
    }
    return end;
}

}  // namespace

// A play that runs on (a play asked again) keeps its end to come.
bool PlayClip(MediaClip* clip) {
    clip->ended = false;
    return gst_element_set_state(clip->pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// Paused, a clip that reached its end meanwhile knows it.
void PauseClip(MediaClip* clip) {
    Settled(clip->pipeline, gst_element_set_state(clip->pipeline, GST_STATE_PAUSED));
    if (TakeEnds(clip)) clip->ended = true;
}

bool ClipAtEnd(MediaClip* clip) { return clip->ended; }

void SeekClip(MediaClip* clip, uint32_t ms) {
    clip->ended = false;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (gst_element_seek_simple(clip->pipeline, GST_FORMAT_TIME, flags, static_cast<gint64>(ms) * GST_MSECOND))
        Settled(clip->pipeline, GST_STATE_CHANGE_ASYNC);  // the picture at the new place is there on return
    TakeEnds(clip);  // ends from before the move are gone with it
}

uint32_t ClipLength(MediaClip* clip) {
    gint64 d = 0;
    return gst_element_query_duration(clip->pipeline, GST_FORMAT_TIME, &d) ? ToMs(d) : 0;
}

uint32_t ClipPosition(MediaClip* clip) {
    if (clip->ended) return ClipLength(clip);
    gint64 p = 0;
    return gst_element_query_position(clip->pipeline, GST_FORMAT_TIME, &p) ? ToMs(p) : 0;
}

bool ClipVideoSize(MediaClip* clip, int* width, int* height) {
    GstSample* sample = LastSample(clip);
    if (!sample) return false;
    const bool known = SampleSize(sample, width, height);
    gst_sample_unref(sample);
    return known;
}

bool TakeClipFrame(MediaClip* clip, ClipFrame* frame) {
    GstSample* sample = LastSample(clip);
    if (!sample) return false;
    int w = 0, h = 0;
    bool taken = false;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (SampleSize(sample, &w, &h) && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        if (map.size >= bytes) {
            frame->width = w;
            frame->height = h;
            frame->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            std::memcpy(frame->pixels.data(), map.data, bytes);
            for (uint32_t& p : frame->pixels) p &= 0x00FFFFFF;
            taken = true;
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return taken;
}

uint64_t ClipFrameStamp(MediaClip* clip) {
    GstSample* sample = LastSample(clip);
    if (!sample) return 0;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const uint64_t stamp = buffer && GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) + 1 : 1;
    gst_sample_unref(sample);
    return stamp;
}

ClipEvent TakeClipEvent(MediaClip* clip) {
    GstMessage* m = gst_bus_pop_filtered(clip->bus, kEndMessages);
    if (!m) return ClipEvent::None;
    const ClipEvent e = GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS ? ClipEvent::Ended : ClipEvent::Failed;
    gst_message_unref(m);
    // At its end a clip stands still there, as a stopped device does.
    PauseClip(clip);
    if (e == ClipEvent::Ended) clip->ended = true;
    return e;
}

void WaitBriefly(uint32_t ms) { g_usleep(static_cast<gulong>(ms) * 1000); }

}  // namespace w32
