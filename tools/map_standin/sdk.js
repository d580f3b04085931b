// Usage: serve this file as /v2/maps/sdk.js on the host named by MapSdkHost,
// with leaflet/ and geo/korea.geojson beside it (see README.md); the route
// map pages then load it instead of the outside map library.
//
// A stand-in for the map library, for testing and demonstrating the route map
// pages without the outside map service. It offers what the pages call:
// kakao.maps.LatLng, Map, Marker, Polyline and MapTypeId.ROADMAP. It draws
// with Leaflet over Natural Earth land and country borders: the polylines in
// their stroke colour, weight, opacity and style with the route's start and
// end marked, the markers as pins, a scale bar, the view fitted to everything
// on the map. Nothing is fetched from anywhere but this file's own folder.
//
// The page's script runs before Leaflet has arrived, so the kakao.maps
// objects only record what the page asks for; each map is drawn once
// leaflet.js has run, which is before the page's load event. The geography
// arrives on its own and is laid under the route when it comes. What was
// drawn is kept in window.__mapStandin for tests.
(function (global) {
  'use strict';

  var kMaxFitZoom = 16;         // a single point still shows its surroundings
  var kFitPaddingPixels = 24;
  var kSea = '#b9d3e6';
  var kLand = '#f2efe9';
  var kBorder = '#8c7f9c';
  var kStart = '#1f9d55';
  var kEnd = '#1d1d1d';
  var kEarthRadiusMetres = 6371000;

  var report = {
    drawn: false,       // every map has been drawn by Leaflet
    points: 0,          // path points of the polylines on the maps
    polylines: 0,
    markers: 0,
    center: null,       // [lat, lng] of the last map's centre
    geography: false,   // land and borders are drawn
    error: null         // why something could not be loaded
  };
  global.__mapStandin = report;

  var script = document.currentScript;
  var base = script && script.src ? script.src : global.location.href;
  function beside(path) { return new URL(path, base).href; }

  var maps = [];
  var leafletLoaded = false;

  function fail(message) {
    report.error = message;
    if (global.console) global.console.error('map stand-in: ' + message);
  }

  function loadLeaflet() {
    var style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = beside('leaflet/leaflet.css');
    document.head.appendChild(style);
    var code = document.createElement('script');
    code.src = beside('leaflet/leaflet.js');
    code.onload = function () {
      leafletLoaded = true;
      global.L.Icon.Default.imagePath = beside('leaflet/images/');
      maps.forEach(function (map) { map.build_(); });
    };
    code.onerror = function () {
      fail('cannot load ' + code.src);
      maps.forEach(function (map) { map.showError_(); });
    };
    document.head.appendChild(code);
  }

  var geography = global.fetch(beside('geo/korea.geojson')).then(function (response) {
    if (!response.ok) throw new Error('cannot load ' + response.url + ' (' + response.status + ')');
    return response.json();
  });
  geography.catch(function (error) { fail(error.message); });

  var MapTypeId = { ROADMAP: 1, SKYVIEW: 2, HYBRID: 3 };

  function LatLng(lat, lng) {
    this.lat_ = Number(lat);
    this.lng_ = Number(lng);
  }
  LatLng.prototype.getLat = function () { return this.lat_; };
  LatLng.prototype.getLng = function () { return this.lng_; };
  LatLng.prototype.equals = function (other) {
    return !!other && other.lat_ === this.lat_ && other.lng_ === this.lng_;
  };
  LatLng.prototype.toString = function () { return '(' + this.lat_ + ', ' + this.lng_ + ')'; };
  function toLeaflet(p) { return [p.lat_, p.lng_]; }

  function radians(degrees) { return degrees * Math.PI / 180; }

  function distanceMetres(a, b) {
    var dLat = radians(b.lat_ - a.lat_);
    var dLng = radians(b.lng_ - a.lng_);
    var h = Math.sin(dLat / 2) * Math.sin(dLat / 2) +
            Math.cos(radians(a.lat_)) * Math.cos(radians(b.lat_)) *
            Math.sin(dLng / 2) * Math.sin(dLng / 2);
    return 2 * kEarthRadiusMetres * Math.asin(Math.min(1, Math.sqrt(h)));
  }

  // Overlays (markers and polylines) share how they join and leave a map.
  function attach(overlay, map) {
    if (overlay.map_ === map) return;
    if (overlay.map_) overlay.map_.removeOverlay_(overlay);
    overlay.map_ = map || null;
    if (overlay.map_) overlay.map_.addOverlay_(overlay);
  }

  function Map(container, options) {
    if (!container) throw new Error('kakao.maps.Map: no container element');
    options = options || {};
    this.container_ = container;
    this.center_ = options.center || new LatLng(0, 0);
    this.level_ = options.level === undefined ? 3 : options.level;
    this.mapTypeId_ = options.mapTypeId || MapTypeId.ROADMAP;
    this.overlays_ = [];
    this.view_ = null;
    maps.push(this);
    if (leafletLoaded) this.build_();
  }
  Map.prototype.getCenter = function () { return this.center_; };
  Map.prototype.setCenter = function (latlng) {
    this.center_ = latlng;
    if (this.view_) this.view_.panTo(toLeaflet(latlng), { animate: false });
    this.report_();
  };
  Map.prototype.getLevel = function () { return this.level_; };
  Map.prototype.setLevel = function (level) {
    this.level_ = level;
    if (this.view_) this.view_.setZoom(zoomOfLevel(level), { animate: false });
  };
  Map.prototype.getMapTypeId = function () { return this.mapTypeId_; };
  Map.prototype.setMapTypeId = function (id) { this.mapTypeId_ = id; };
  Map.prototype.relayout = function () { if (this.view_) this.view_.invalidateSize(false); };
  Map.prototype.addOverlay_ = function (overlay) {
    this.overlays_.push(overlay);
    if (this.view_) overlay.show_(this);
    this.refit_();
  };
  Map.prototype.removeOverlay_ = function (overlay) {
    var at = this.overlays_.indexOf(overlay);
    if (at >= 0) this.overlays_.splice(at, 1);
    overlay.hide_();
    this.refit_();
  };

  // The library's levels run from 1 (streets) to 14 (the whole country).
  function zoomOfLevel(level) { return Math.max(1, Math.min(18, 20 - Number(level))); }

  // The view is set before any layer is added: Leaflet refuses vector layers
  // on a map without a view.
  Map.prototype.build_ = function () {
    var L = global.L;
    var view = L.map(this.container_, { attributionControl: false, zoomSnap: 0.25 });
    view.setView(toLeaflet(this.center_), zoomOfLevel(this.level_), { animate: false });
    this.container_.style.background = kSea;
    L.control.scale({ imperial: false, maxWidth: 150 }).addTo(view);
    L.control.attribution({ prefix: 'Leaflet | Natural Earth' }).addTo(view);
    view.createPane('geography').style.zIndex = 250;  // above tiles, under the route
    this.routeRenderer_ = L.canvas({ padding: 0 });
    this.view_ = view;
    var self = this;
    this.overlays_.forEach(function (overlay) { overlay.show_(self); });
    this.refit_();
    geography.then(function (data) { self.showGeography_(data); }, function () {});
  };

  // Fitting resets the view, which also paints the route's canvas at once
  // rather than on the next animation frame.
  Map.prototype.refit_ = function () {
    if (!this.view_) return;
    var points = [];
    this.overlays_.forEach(function (overlay) { points = points.concat(overlay.points_()); });
    if (points.length === 0) points = [this.center_];
    this.view_.fitBounds(global.L.latLngBounds(points.map(toLeaflet)), {
      padding: [kFitPaddingPixels, kFitPaddingPixels], maxZoom: kMaxFitZoom, animate: false
    });
    this.report_();
  };

  Map.prototype.report_ = function () {
    var points = 0, polylines = 0, markers = 0;
    maps.forEach(function (map) {
      map.overlays_.forEach(function (overlay) {
        if (overlay instanceof Polyline) {
          points += overlay.path_.length;
          polylines += 1;
        } else {
          markers += 1;
        }
      });
    });
    report.points = points;
    report.polylines = polylines;
    report.markers = markers;
    report.center = [this.center_.lat_, this.center_.lng_];
    report.drawn = maps.every(function (map) { return map.view_ !== null; });
  };

  Map.prototype.showGeography_ = function (data) {
    var L = global.L;
    L.geoJSON(data, {
      pane: 'geography',
      renderer: L.svg({ pane: 'geography', padding: 0.5 }),
      interactive: false,
      style: function (feature) {
        if (feature.properties.kind === 'land') {
          return { stroke: false, fill: true, fillColor: kLand, fillOpacity: 1 };
        }
        return { color: kBorder, weight: 1.5, opacity: 1, dashArray: '6 4', fill: false };
      }
    }).addTo(this.view_);
    report.geography = true;
  };

  Map.prototype.showError_ = function () {
    this.container_.textContent = 'Map stand-in: ' + report.error;
  };

  var kDashes = { dash: '8 6', shortdash: '4 3', dot: '1 4', longdash: '14 6' };

  function Polyline(options) {
    options = options || {};
    this.map_ = null;
    this.layers_ = null;
    this.path_ = [];
    this.strokeWeight_ = 3;
    this.strokeColor_ = '#F10000';
    this.strokeOpacity_ = 0.6;
    this.strokeStyle_ = 'solid';
    this.setOptions(options);
    attach(this, options.map);
  }
  Polyline.prototype.setOptions = function (options) {
    if (options.path !== undefined) this.path_ = (options.path || []).slice();
    if (options.strokeWeight !== undefined) this.strokeWeight_ = Number(options.strokeWeight);
    if (options.strokeColor !== undefined) this.strokeColor_ = String(options.strokeColor);
    if (options.strokeOpacity !== undefined) this.strokeOpacity_ = Number(options.strokeOpacity);
    if (options.strokeStyle !== undefined) this.strokeStyle_ = String(options.strokeStyle);
    if (this.map_ && this.map_.view_) {
      this.hide_();
      this.show_(this.map_);
      this.map_.refit_();
    }
  };
  Polyline.prototype.setMap = function (map) { attach(this, map); };
  Polyline.prototype.getMap = function () { return this.map_; };
  Polyline.prototype.setPath = function (path) { this.setOptions({ path: path }); };
  Polyline.prototype.getPath = function () { return this.path_.slice(); };
  Polyline.prototype.getLength = function () {
    var metres = 0;
    for (var i = 1; i < this.path_.length; ++i) {
      metres += distanceMetres(this.path_[i - 1], this.path_[i]);
    }
    return metres;
  };
  Polyline.prototype.points_ = function () { return this.path_; };
  // The line with a dot at its start and one at its end. A one-point path
  // has no length, nor a start apart from its end: it is a dot of its own
  // colour.
  Polyline.prototype.show_ = function (map) {
    if (this.path_.length === 0) return;
    var L = global.L;
    var renderer = map.routeRenderer_;
    var first = toLeaflet(this.path_[0]);
    var layers;
    if (this.path_.length === 1) {
      layers = [L.circleMarker(first, {
        renderer: renderer, interactive: false, stroke: false, fill: true,
        fillColor: this.strokeColor_, fillOpacity: this.strokeOpacity_,
        radius: Math.max(4, this.strokeWeight_)
      })];
    } else {
      layers = [
        L.polyline(this.path_.map(toLeaflet), {
          renderer: renderer, interactive: false, color: this.strokeColor_,
          weight: this.strokeWeight_, opacity: this.strokeOpacity_, lineJoin: 'round',
          dashArray: kDashes[this.strokeStyle_.toLowerCase()] || null
        }),
        endDot(renderer, first, kStart, 8),
        endDot(renderer, toLeaflet(this.path_[this.path_.length - 1]), kEnd, 5)
      ];
    }
    this.layers_ = L.layerGroup(layers).addTo(map.view_);
  };
  Polyline.prototype.hide_ = function () {
    if (this.layers_) this.layers_.remove();
    this.layers_ = null;
  };

  // The start's dot is the larger, so that a day that ends where it began
  // shows both.
  function endDot(renderer, at, colour, radius) {
    return global.L.circleMarker(at, {
      renderer: renderer, interactive: false, radius: radius, weight: 2, color: '#ffffff',
      opacity: 1, fill: true, fillColor: colour, fillOpacity: 1
    });
  }

  function Marker(options) {
    options = options || {};
    this.map_ = null;
    this.layer_ = null;
    this.position_ = options.position || null;
    attach(this, options.map);
  }
  Marker.prototype.setMap = function (map) { attach(this, map); };
  Marker.prototype.getMap = function () { return this.map_; };
  Marker.prototype.setPosition = function (latlng) {
    this.position_ = latlng;
    if (this.layer_) this.layer_.setLatLng(toLeaflet(latlng));
    if (this.map_) this.map_.refit_();
  };
  Marker.prototype.getPosition = function () { return this.position_; };
  Marker.prototype.points_ = function () { return this.position_ ? [this.position_] : []; };
  Marker.prototype.show_ = function (map) {
    if (!this.position_) return;
    this.layer_ = global.L.marker(toLeaflet(this.position_), { interactive: false, keyboard: false })
        .addTo(map.view_);
  };
  Marker.prototype.hide_ = function () {
    if (this.layer_) this.layer_.remove();
    this.layer_ = null;
  };

  global.kakao = global.kakao || {};
  global.kakao.maps = {
    LatLng: LatLng,
    Map: Map,
    Marker: Marker,
    Polyline: Polyline,
    MapTypeId: MapTypeId,
    // The library can also be loaded with autoload=false and started later.
    load: function (callback) { if (callback) callback(); }
  };

  loadLeaflet();
})(window);
