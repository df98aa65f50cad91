/*
 * Lets headers name engine types without including their definitions, which cuts include chains
 * and allows classes to refer to each other. Code that creates such an object, reads its members
 * or holds it by value still needs the full header.
 */
#pragma once

// Forward declarations of the engine's classes, for headers that only hold
// pointers or references.
namespace engine {

struct Vec2;
struct Size;
struct Rect;
struct Color3B;
struct Color4B;
struct AffineTransform;
class Ref;
// Ptr is declared without its body, so a header with a Ptr member must include ref.h.
template <typename T>
class Ptr;
class Value;

class Node;
class Scene;
class Layer;
class LayerColor;
class LayerGradient;
class Sprite;
class SpriteBatchNode;
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemImage;
class ParticleSystem;
class DrawList;

class Action;
class FiniteTimeAction;
class ActionInterval;
class ActionInstant;
class ActionManager;

class Director;
class Scheduler;
class EventDispatcher;
class EventListener;
class EventListenerTouchOneByOne;
class EventListenerAcceleration;
class Touch;
struct Acceleration;
class TransitionFade;
class Application;
class GLView;
class Device;

class FileUtils;
class Texture2D;
class TextureCache;
class SpriteFrame;
class SpriteFrameCache;
class Animation;
class AnimationCache;
class BitmapFont;

class Settings;
class Audio;

class Backend;
class HeadlessBackend;

}  // namespace engine
