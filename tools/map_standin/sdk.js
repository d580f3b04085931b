// Usage: serve this file as /v2/maps/sdk.js on the host named by MapSdkHost
// (see README.md); the route map pages then load it instead of the outside
// map library.
//
// A stand-in for the map library, written for testing and demonstrating the
// route map pages without the outside map service. It offers what the pages
// call: kakao.maps.LatLng, Map, Marker, Polyline and MapTypeId.ROADMAP. It
// draws into the map's element: a plain background with a grid, scaled to
// fit the route, the polyline in its stroke colour, weight, opacity and
// style, and the markers. It loads as a classic script and is ready when it
// returns, so the page's own script may use it right after. What it drew is
// kept in window.__mapStandin for tests.
(function (global) {
  'use strict';

  var kEarthRadiusMetres = 6371000;
  var kMinSpanMetres = 400;        // a single point still gets a readable map
  var kPaddingPixels = 24;
  var kGridSteps = [50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000];

  var report = { drawn: false, points: 0, polylines: 0, markers: 0, center: null };
  global.__mapStandin = report;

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
    this.canvas_ = document.createElement('canvas');
    this.canvas_.style.display = 'block';
    this.canvas_.style.width = '100%';
    this.canvas_.style.height = '100%';
    container.appendChild(this.canvas_);
    var self = this;
    global.addEventListener('resize', function () { self.draw_(); });
    this.draw_();
  }
  Map.prototype.getCenter = function () { return this.center_; };
  Map.prototype.setCenter = function (latlng) { this.center_ = latlng; this.draw_(); };
  Map.prototype.getLevel = function () { return this.level_; };
  Map.prototype.setLevel = function (level) { this.level_ = level; this.draw_(); };
  Map.prototype.getMapTypeId = function () { return this.mapTypeId_; };
  Map.prototype.setMapTypeId = function (id) { this.mapTypeId_ = id; this.draw_(); };
  Map.prototype.relayout = function () { this.draw_(); };
  Map.prototype.addOverlay_ = function (overlay) { this.overlays_.push(overlay); this.draw_(); };
  Map.prototype.removeOverlay_ = function (overlay) {
    var at = this.overlays_.indexOf(overlay);
    if (at >= 0) this.overlays_.splice(at, 1);
    this.draw_();
  };

  // The projection: metres east and north of the centre, scaled so that
  // every point of every overlay fits with a margin.
  Map.prototype.projection_ = function (width, height) {
    var centre = this.center_;
    var metresPerDegreeLat = radians(1) * kEarthRadiusMetres;
    var metresPerDegreeLng = metresPerDegreeLat * Math.cos(radians(centre.lat_));
    function toMetres(p) {
      return { x: (p.lng_ - centre.lng_) * metresPerDegreeLng,
               y: (p.lat_ - centre.lat_) * metresPerDegreeLat };
    }
    var extent = kMinSpanMetres / 2;
    this.overlays_.forEach(function (overlay) {
      overlay.points_().forEach(function (p) {
        var m = toMetres(p);
        extent = Math.max(extent, Math.abs(m.x), Math.abs(m.y));
      });
    });
    var usable = Math.max(1, Math.min(width, height) / 2 - kPaddingPixels);
    var pixelsPerMetre = usable / extent;
    return {
      pixelsPerMetre: pixelsPerMetre,
      toPixel: function (p) {
        var m = toMetres(p);
        return { x: width / 2 + m.x * pixelsPerMetre, y: height / 2 - m.y * pixelsPerMetre };
      }
    };
  };

  Map.prototype.draw_ = function () {
    var width = this.container_.clientWidth || 300;
    var height = this.container_.clientHeight || 150;
    var ratio = global.devicePixelRatio || 1;
    this.canvas_.width = Math.round(width * ratio);
    this.canvas_.height = Math.round(height * ratio);
    var context = this.canvas_.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    var projection = this.projection_(width, height);
    drawBackground(context, width, height, projection.pixelsPerMetre);
    var points = 0, polylines = 0, markers = 0;
    this.overlays_.forEach(function (overlay) {
      if (overlay instanceof Polyline) {
        overlay.draw_(context, projection);
        points += overlay.path_.length;
        polylines += 1;
      }
    });
    this.overlays_.forEach(function (overlay) {
      if (overlay instanceof Marker) {
        overlay.draw_(context, projection);
        markers += 1;
      }
    });
    report.drawn = true;
    report.points = points;
    report.polylines = polylines;
    report.markers = markers;
    report.center = [this.center_.lat_, this.center_.lng_];
  };

  function drawBackground(context, width, height, pixelsPerMetre) {
    context.fillStyle = '#f4f1ea';
    context.fillRect(0, 0, width, height);
    var step = kGridSteps[kGridSteps.length - 1];
    for (var i = 0; i < kGridSteps.length; ++i) {
      if (kGridSteps[i] * pixelsPerMetre >= 60) { step = kGridSteps[i]; break; }
    }
    var spacing = step * pixelsPerMetre;
    context.strokeStyle = '#dcd6c8';
    context.lineWidth = 1;
    context.beginPath();
    for (var x = (width / 2) % spacing; x < width; x += spacing) {
      context.moveTo(Math.round(x) + 0.5, 0);
      context.lineTo(Math.round(x) + 0.5, height);
    }
    for (var y = (height / 2) % spacing; y < height; y += spacing) {
      context.moveTo(0, Math.round(y) + 0.5);
      context.lineTo(width, Math.round(y) + 0.5);
    }
    context.stroke();
    drawScale(context, height, spacing, step);
    context.fillStyle = '#8a8272';
    context.font = '11px sans-serif';
    context.textAlign = 'right';
    context.fillText('map stand-in', width - 8, height - 10);
  }

  function drawScale(context, height, spacing, step) {
    var left = 12, bottom = height - 12;
    context.strokeStyle = '#4a4a4a';
    context.lineWidth = 2;
    context.beginPath();
    context.moveTo(left, bottom - 5);
    context.lineTo(left, bottom);
    context.lineTo(left + spacing, bottom);
    context.lineTo(left + spacing, bottom - 5);
    context.stroke();
    context.fillStyle = '#4a4a4a';
    context.font = '11px sans-serif';
    context.textAlign = 'left';
    context.fillText(step >= 1000 ? step / 1000 + ' km' : step + ' m', left + 4, bottom - 6);
  }

  function Polyline(options) {
    options = options || {};
    this.map_ = null;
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
    if (this.map_) this.map_.draw_();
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
  Polyline.prototype.draw_ = function (context, projection) {
    if (this.path_.length === 0) return;
    var dashes = { dash: [8, 6], shortdash: [4, 3], dot: [1, 4], longdash: [14, 6] };
    context.save();
    context.globalAlpha = this.strokeOpacity_;
    context.strokeStyle = this.strokeColor_;
    context.fillStyle = this.strokeColor_;
    context.lineWidth = this.strokeWeight_;
    context.lineJoin = 'round';
    context.lineCap = 'round';
    context.setLineDash(dashes[this.strokeStyle_.toLowerCase()] || []);
    var first = projection.toPixel(this.path_[0]);
    if (this.path_.length === 1) {
      // One point has no length: show it as a dot of the line's weight.
      context.beginPath();
      context.arc(first.x, first.y, Math.max(2, this.strokeWeight_), 0, 2 * Math.PI);
      context.fill();
    } else {
      context.beginPath();
      context.moveTo(first.x, first.y);
      for (var i = 1; i < this.path_.length; ++i) {
        var p = projection.toPixel(this.path_[i]);
        context.lineTo(p.x, p.y);
      }
      context.stroke();
    }
    context.restore();
  };

  function Marker(options) {
    options = options || {};
    this.map_ = null;
    this.position_ = options.position || null;
    attach(this, options.map);
  }
  Marker.prototype.setMap = function (map) { attach(this, map); };
  Marker.prototype.getMap = function () { return this.map_; };
  Marker.prototype.setPosition = function (latlng) {
    this.position_ = latlng;
    if (this.map_) this.map_.draw_();
  };
  Marker.prototype.getPosition = function () { return this.position_; };
  Marker.prototype.points_ = function () { return this.position_ ? [this.position_] : []; };
  // A pin whose tip stands on the position.
  Marker.prototype.draw_ = function (context, projection) {
    if (!this.position_) return;
    var tip = projection.toPixel(this.position_);
    context.save();
    context.fillStyle = '#2b6fd6';
    context.strokeStyle = '#ffffff';
    context.lineWidth = 1.5;
    context.beginPath();
    context.moveTo(tip.x, tip.y);
    context.bezierCurveTo(tip.x - 4, tip.y - 12, tip.x - 11, tip.y - 17, tip.x - 11, tip.y - 25);
    context.arc(tip.x, tip.y - 25, 11, Math.PI, 0);
    context.bezierCurveTo(tip.x + 11, tip.y - 17, tip.x + 4, tip.y - 12, tip.x, tip.y);
    context.fill();
    context.stroke();
    context.fillStyle = '#ffffff';
    context.beginPath();
    context.arc(tip.x, tip.y - 25, 4, 0, 2 * Math.PI);
    context.fill();
    context.restore();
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
})(window);
