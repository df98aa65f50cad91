// Web Audio for WebAudio (web_audio.cpp): the browser decodes the sound
// files (MP3 music, WAV effects) from the in-memory file system; music plays
// through one gain node, effects each through a gain and a stereo panner
// into a shared effects gain. The context starts suspended and is resumed
// on the player's first gesture (browsers allow sound only after one).
mergeInto(LibraryManager.library, {
  $WebAudioHooks__deps: ['$FS'],
  $WebAudioHooks: {
    ctx: null,
    musicGain: null,
    effectsGain: null,
    sounds: [null],  // by id: {buffer, state: 0 decoding, 1 ready, -1 failed}
    music: null,     // {id, loop, source, startedAt, offset, paused, ended, waiting}
    effects:
        {},  // by handle: {id, loop, pitch, pan, gain, source, nodes, startedAt, offset, paused}
    context: function() {
      if (WebAudioHooks.ctx) return WebAudioHooks.ctx;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context();
      WebAudioHooks.ctx = ctx;
      WebAudioHooks.musicGain = ctx.createGain();
      WebAudioHooks.musicGain.connect(ctx.destination);
      WebAudioHooks.effectsGain = ctx.createGain();
      WebAudioHooks.effectsGain.connect(ctx.destination);
      return ctx;
    },
    unlock: function() {
      var ctx = WebAudioHooks.context();
      if (ctx && ctx.state !== 'running') ctx.resume().catch(function() {});
    },
    // --- Music.
    startMusic: function(offset) {
      var m = WebAudioHooks.music, ctx = WebAudioHooks.ctx;
      var sound = WebAudioHooks.sounds[m.id];
      if (!sound || sound.state !== 1) {
        m.waiting = true;  // started once decoded
        m.offset = offset;
        return;
      }
      m.waiting = false;
      var source = ctx.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = m.loop;
      source.connect(WebAudioHooks.musicGain);
      source.onended = function() {
        if (WebAudioHooks.music === m && m.source === source && !m.paused) m.ended = true;
      };
      var duration = sound.buffer.duration;
      var at = duration > 0 ? offset % duration : 0;
      source.start(0, at);
      m.source = source;
      m.startedAt = ctx.currentTime - at;
    },
    stopMusicSource: function() {
      var m = WebAudioHooks.music;
      if (m && m.source) {
        m.source.onended = null;
        try {
          m.source.stop();
        } catch (e) {
        }
        m.source.disconnect();
        m.source = null;
      }
    },
    // --- Effects.
    startEffect: function(handle, offset) {
      var e = WebAudioHooks.effects[handle], ctx = WebAudioHooks.ctx;
      var sound = WebAudioHooks.sounds[e.id];
      var source = ctx.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = e.loop;
      source.playbackRate.value = e.pitch;
      var gain = ctx.createGain();
      gain.gain.value = e.gain;
      var last = gain;
      source.connect(gain);
      if (e.pan !== 0 && ctx.createStereoPanner) {
        var panner = ctx.createStereoPanner();
        panner.pan.value = e.pan;
        gain.connect(panner);
        last = panner;
      }
      last.connect(WebAudioHooks.effectsGain);
      source.onended = function() {
        if (WebAudioHooks.effects[handle] === e && !e.paused) WebAudioHooks.dropEffect(handle);
      };
      var duration = sound.buffer.duration;
      var at = duration > 0 ? offset % duration : 0;
      source.start(0, at);
      e.source = source;
      e.nodes = [source, gain, last];
      e.startedAt = ctx.currentTime - at / e.pitch;
    },
    silenceEffect: function(e) {
      if (!e.source) return;
      e.source.onended = null;
      try {
        e.source.stop();
      } catch (err) {
      }
      e.nodes.forEach(function(n) { n.disconnect(); });
      e.source = null;
    },
    dropEffect: function(handle) {
      var e = WebAudioHooks.effects[handle];
      if (!e) return;
      WebAudioHooks.silenceEffect(e);
      delete WebAudioHooks.effects[handle];
    },
  },

  // Starts decoding a sound file of the in-memory file system; its id, or 0
  // when the file cannot be read or there is no Web Audio.
  web_audio_load__deps: ['$WebAudioHooks'],
  web_audio_load: function(pathPtr) {
    var ctx = WebAudioHooks.context();
    if (!ctx) return 0;
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(pathPtr));
    } catch (e) {
      return 0;
    }
    var id = WebAudioHooks.sounds.length;
    var sound = {buffer: null, state: 0};
    WebAudioHooks.sounds.push(sound);
    var data = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    var done = function(buffer) {
      sound.buffer = buffer;
      sound.state = 1;
      var m = WebAudioHooks.music;
      if (m && m.id === id && m.waiting && !m.paused) WebAudioHooks.startMusic(m.offset);
    };
    var failed = function() { sound.state = -1; };
    try {
      var promise = ctx.decodeAudioData(data, done, failed);
      if (promise && promise.catch) promise.catch(failed);
    } catch (e) {
      failed();
    }
    return id;
  },

  // 1 decoded, 0 still decoding, -1 the browser cannot decode it.
  web_audio_state__deps: ['$WebAudioHooks'],
  web_audio_state: function(id) {
    var sound = WebAudioHooks.sounds[id];
    return sound ? sound.state : -1;
  },

  web_audio_release__deps: ['$WebAudioHooks'],
  web_audio_release: function(id) {
    if (WebAudioHooks.sounds[id]) WebAudioHooks.sounds[id] = {buffer: null, state: -1};
  },

  web_audio_music_play__deps: ['$WebAudioHooks'],
  web_audio_music_play: function(id, loop) {
    if (!WebAudioHooks.context()) return;
    WebAudioHooks.stopMusicSource();
    WebAudioHooks.music = {
      id: id,
      loop: !!loop,
      source: null,
      startedAt: 0,
      offset: 0,
      paused: false,
      ended: false,
      waiting: false
    };
    WebAudioHooks.startMusic(0);
  },

  web_audio_music_stop__deps: ['$WebAudioHooks'],
  web_audio_music_stop: function() {
    WebAudioHooks.stopMusicSource();
    WebAudioHooks.music = null;
  },

  web_audio_music_pause__deps: ['$WebAudioHooks'],
  web_audio_music_pause: function() {
    var m = WebAudioHooks.music;
    if (!m || m.paused) return;
    m.paused = true;
    if (m.source) m.offset = WebAudioHooks.ctx.currentTime - m.startedAt;
    WebAudioHooks.stopMusicSource();
  },

  web_audio_music_resume__deps: ['$WebAudioHooks'],
  web_audio_music_resume: function() {
    var m = WebAudioHooks.music;
    if (!m || !m.paused) return;
    m.paused = false;
    WebAudioHooks.startMusic(m.offset);
  },

  // 1 when a track that does not loop has played to its end.
  web_audio_music_ended__deps: ['$WebAudioHooks'],
  web_audio_music_ended: function() {
    var m = WebAudioHooks.music;
    return m && m.ended ? 1 : 0;
  },

  web_audio_music_volume__deps: ['$WebAudioHooks'],
  web_audio_music_volume: function(volume) {
    if (WebAudioHooks.context()) WebAudioHooks.musicGain.gain.value = volume;
  },

  web_audio_effects_volume__deps: ['$WebAudioHooks'],
  web_audio_effects_volume: function(volume) {
    if (WebAudioHooks.context()) WebAudioHooks.effectsGain.gain.value = volume;
  },

  // Plays a decoded sound under `handle`; 0 when it is not decoded (yet).
  web_audio_effect_play__deps: ['$WebAudioHooks'],
  web_audio_effect_play: function(handle, id, loop, pitch, pan, gain) {
    var sound = WebAudioHooks.sounds[id];
    if (!WebAudioHooks.ctx || !sound || sound.state !== 1) return 0;
    WebAudioHooks.effects[handle] = {
      id: id,
      loop: !!loop,
      pitch: pitch > 0 ? pitch : 1,
      pan: pan,
      gain: gain,
      source: null,
      nodes: [],
      startedAt: 0,
      offset: 0,
      paused: false
    };
    WebAudioHooks.startEffect(handle, 0);
    return 1;
  },

  web_audio_effect_stop__deps: ['$WebAudioHooks'],
  web_audio_effect_stop: function(handle) { WebAudioHooks.dropEffect(handle); },

  web_audio_effects_pause__deps: ['$WebAudioHooks'],
  web_audio_effects_pause: function() {
    var ctx = WebAudioHooks.ctx;
    for (var h in WebAudioHooks.effects) {
      var e = WebAudioHooks.effects[h];
      if (e.paused) continue;
      e.paused = true;
      e.offset = (ctx.currentTime - e.startedAt) * e.pitch;
      WebAudioHooks.silenceEffect(e);
    }
  },

  web_audio_effects_resume__deps: ['$WebAudioHooks'],
  web_audio_effects_resume: function() {
    for (var h in WebAudioHooks.effects) {
      var e = WebAudioHooks.effects[h];
      if (!e.paused) continue;
      e.paused = false;
      WebAudioHooks.startEffect(h, e.offset);
    }
  },

  web_audio_effects_stop__deps: ['$WebAudioHooks'],
  web_audio_effects_stop: function() {
    for (var h in WebAudioHooks.effects) WebAudioHooks.dropEffect(h);
  },
});
