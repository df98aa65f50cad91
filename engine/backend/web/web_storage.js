// The settings store's browser side: one IndexedDB database ("tellarune",
// object store "settings", key -> text value). Everything is read once before
// the game starts; each set is written through at once in its own
// transaction. When the browser refuses (storage switched off, private
// mode, quota full) the player is told once and the game goes on with the
// values in memory.
mergeInto(LibraryManager.library, {
  $WebStorage: {
    db: null,
    told: false,
    kDatabase: 'tellarune',
    kStore: 'settings',
    tellOnce: function(why) {
      if (WebStorage.told) return;
      WebStorage.told = true;
      var message = 'Your best score cannot be kept in this browser (' + why +
                    '); the game goes on, but it will be forgotten when the page closes.';
      err('Settings: ' + message);
      if (typeof Module['onNotice'] === 'function') {
        try { Module['onNotice'](message); } catch (e) {}
      }
    },
    reason: function(error) {
      if (error && error.name === 'QuotaExceededError') return 'storage is full';
      return 'storage is switched off or unavailable';
    },
  },

  // Opens the database and calls `callback(userData, key, value, 0)` for
  // each stored setting, then `callback(userData, 0, 0, ok)` once, ok 1 when
  // the store opened.
  web_storage_load__deps: ['$WebStorage'],
  web_storage_load: function(callback, userData) {
    var call = function(key, value, status) {
      var k = key === null ? 0 : allocateUTF8(key);
      var v = value === null ? 0 : allocateUTF8(value);
      {{{ makeDynCall('viiii', 'callback') }}}(userData, k, v, status);
      if (k) _free(k);
      if (v) _free(v);
    };
    var finish = function(ok) { call(null, null, ok ? 1 : 0); };
    var request;
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      request = indexedDB.open(WebStorage.kDatabase, 1);
    } catch (e) {
      WebStorage.tellOnce(WebStorage.reason(e));
      finish(false);
      return;
    }
    request.onupgradeneeded = function() {
      request.result.createObjectStore(WebStorage.kStore);
    };
    request.onerror = function() {
      WebStorage.tellOnce(WebStorage.reason(request.error));
      finish(false);
    };
    request.onblocked = request.onerror;
    request.onsuccess = function() {
      var db = request.result;
      WebStorage.db = db;
      var rows = [];
      var tx;
      try {
        tx = db.transaction(WebStorage.kStore, 'readonly');
      } catch (e) {
        WebStorage.tellOnce(WebStorage.reason(e));
        finish(false);
        return;
      }
      var cursor = tx.objectStore(WebStorage.kStore).openCursor();
      cursor.onsuccess = function() {
        var c = cursor.result;
        if (c) {
          if (typeof c.key === 'string' && typeof c.value === 'string') rows.push([c.key, c.value]);
          c.continue();
        }
      };
      tx.oncomplete = function() {
        rows.forEach(function(row) { call(row[0], row[1], 0); });
        finish(true);
      };
      tx.onerror = tx.onabort = function() {
        WebStorage.tellOnce(WebStorage.reason(tx.error));
        finish(false);
      };
    };
  },

  // Writes one setting through; failures are told once and otherwise ignored.
  web_storage_put__deps: ['$WebStorage'],
  web_storage_put: function(keyPtr, valuePtr) {
    var db = WebStorage.db;
    if (!db) {
      WebStorage.tellOnce('storage is switched off or unavailable');
      return;
    }
    try {
      var tx = db.transaction(WebStorage.kStore, 'readwrite', {durability: 'strict'});
      tx.objectStore(WebStorage.kStore).put(UTF8ToString(valuePtr), UTF8ToString(keyPtr));
      tx.onerror = tx.onabort = function() { WebStorage.tellOnce(WebStorage.reason(tx.error)); };
      // Nothing more goes into this transaction: commit it now rather than
      // when the browser gets round to it.
      if (tx.commit) tx.commit();
    } catch (e) {
      WebStorage.tellOnce(WebStorage.reason(e));
    }
  },
});
